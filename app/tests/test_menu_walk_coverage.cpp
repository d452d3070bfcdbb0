// The whole program on the sample project, the coverage commands driven through their menus and
// windows as a user drives them: pattern files short of 360 lines or with lines of words, coverage
// settings files with lines that are not numbers, a pattern chosen for a fixed unit and met again,
// the polar window after the interference window stored its own threshold, the units after a kept
// coverage, and coverages over a coloured map or over a kept one. Each command does its work (asks
// to keep a drawing that is there) or says why not; none ends silently.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "AppSettings.h"
#include "ColorScale.h"
#include "CombinedSettings.h"
#include "CommonDialogs.h"
#include "ConnectCoverage.h"
#include "ConnectLiveLinks.h"
#include "ConnectNetworkWindows.h"
#include "CoverageSettings.h"
#include "KeepDrawing.h"
#include "MapData.h"
#include "MapHistory.h"
#include "NetModel.h"
#include "OverlayDialogs.h"
#include "Paths.h"
#include "ProgramHooks.h"
#include "ProgramWalk.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "StatusStrip.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "frmCombine.h"
#include "frmCoverage.h"
#include "frmInterference.h"
#include "frmMain.h"
#include "frmMerge.h"
#include "frmPic.h"
#include "frmPicPro.h"

using namespace orv;

namespace {

// The sample project's units (all in its one net) as the lists show them, from row 0.
constexpr int kBase = 0, kWest = 1, kNorth = 2;

class WalkCoverage : public testkit::ProgramWalk {
protected:
    void SetUp() override {
        ProgramWalk::SetUp();
        keepRunner = [this](QDialog& d) {
            // Asked to keep a drawing, the picture shows one.
            EXPECT_NE(map->Picture1->currentImage(), shownBefore) << "asked to keep nothing: "
                                                                  << d.windowTitle().toStdString();
            KeepChoice = static_cast<int16_t>(keepAnswer);
            return int(QDialog::Accepted);
        };
        startOnSample();
        // The sample map is drawn in colour, with its legend.
        ASSERT_NE(map->Mapmode, 0);
    }
    void TearDown() override {
        for (const QString& f : written) QFile::remove(f);
        ProgramWalk::TearDown();
    }
    // Runs a menu item to its end, with fresh records of what it showed.
    void run(const QString& item) {
        answers.clear();
        keepCaptions.clear();
        dialogs.clear();
        main->statusStrip()->statusLabel()->clear();
        shownBefore = map->Picture1->currentImage();
        ProgramWalk::run(item);
    }
    QString said() const { return answers.shown().join(" | "); }
    // Writes a file that is removed again after the test.
    QString write(const QString& path, const QByteArray& bytes) {
        written << path;
        return ProgramWalk::write(path, bytes);
    }
    // Share of the pixels of `image` that are gray (red, green and blue alike).
    static double GrayShare(const QImage& image) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        int64_t gray = 0;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb p = rgb.pixel(x, y);
                gray += qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) ? 1 : 0;
            }
        return double(gray) / (double(rgb.width()) * rgb.height());
    }

    // The combined window: West the mobile in the sample net, Base the one fixed unit with the
    // pattern `pattern` (when given), then `then` (by default Apply).
    void combined(const QString& pattern = QString(), std::function<void(frmCombine&)> then = {}) {
        onDialog = [pattern, then](QDialog& d) {
            auto* w = qobject_cast<frmCombine*>(&d);
            if (!w) return int(QDialog::Rejected);
            w->mobileList->setCurrentIndex(kWest);
            w->netList->setCurrentIndex(0);
            w->unitList->item(kBase)->setCheckState(Qt::Checked);
            w->unitList->setCurrentRow(kBase);
            if (!pattern.isEmpty()) {
                const int at = w->patternList->findText(pattern);
                EXPECT_GE(at, 0) << pattern.toStdString();
                w->patternList->setCurrentIndex(at);
                emit w->patternList->activated(at);
            }
            if (then)
                then(*w);
            else
                w->applyButton->click();
            return d.result();
        };
        run("mnuCov(1)");
    }
    // The polar window: Base the centre, West the mobile, filled cells, the pattern `pattern`.
    void polar(const QString& pattern = QString(), std::function<void(frmCoverage&)> then = {}) {
        onDialog = [pattern, then](QDialog& d) {
            auto* w = qobject_cast<frmCoverage*>(&d);
            if (!w) return int(QDialog::Rejected);
            w->centreList->setCurrentIndex(kBase);
            w->mobileList->setCurrentIndex(kWest);
            w->unitListsClick();
            if (!w->fillCheck->isChecked()) w->fillCheck->click();
            if (!pattern.isEmpty()) {
                const int at = w->patternList->findText(pattern);
                EXPECT_GE(at, 0) << pattern.toStdString();
                w->patternList->setCurrentIndex(at);
            }
            if (then)
                then(*w);
            else
                w->applyButton->click();
            return d.result();
        };
        run("mnuCov(0)");
    }
    // A coverage settings file of the sample project with `units` as its unit lines.
    static QByteArray CovFile(const QByteArray& units, int count) {
        return "1223.122\r\nSample VHF net\r\nSample West\r\n1\r\n5\r\n1\r\n40\r\n-107\r\n-67\r\n1\r\n100\r\n50\r\n"
               "200\r\n00FF00\r\n" +
               QByteArray::number(count) + "\r\n" + units;
    }


    QImage shownBefore;  // what the map picture showed before the command
    QStringList written;
    int keepAnswer = KeepInActualPicture;
};

// A pattern file short of 360 lines, or with a line of words, is read as far as it goes (0 dB for
// what it lacks): the polar and the combined coverage run with it and ask to keep what they
// painted. A file of bytes that no text holds is refused with its name and line, nothing painted.
TEST_F(WalkCoverage, PatternFilesAreReadAsFarAsTheyGo) {
    QStringList shortLines, wordLines;
    for (int k = 0; k < 90; ++k) shortLines << QString::number(-k / 10);
    for (int k = 0; k < 360; ++k) wordLines << (k % 45 == 7 ? QStringLiteral("no gain here") : QStringLiteral("-3"));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* refusal;  // part of the message, empty when the coverage runs
    } patterns[] = {
        {"short90.ant", shortLines.join("\r\n").toLatin1(), ""},
        {"words.ant", wordLines.join("\r\n").toLatin1() + "\r\n", ""},
        {"photo.ant", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00-3\r\n", 15), "line 1 holds bytes that are not text"},
    };
    for (const auto& p : patterns) write(UserDataFolder() + QString::fromLatin1(p.name), p.bytes);
    const struct {
        const char* command;
        std::function<void(const QString&)> run;
        const char* keepCaption;
    } commands[] = {
        {"polar", [this](const QString& name) { polar(name); }, "Keep coverage in picture ?"},
        {"combined", [this](const QString& name) { combined(name); }, "Keep combined coverage in picture ?"},
    };
    keepAnswer = DoNotKeep;
    for (const auto& c : commands) {
        for (const auto& p : patterns) {
            SCOPED_TRACE(std::string(c.command) + " / " + p.name);
            const QImage before = map->Picture1->currentImage();
            c.run(QString::fromLatin1(p.name));
            if (*p.refusal == 0) {
                EXPECT_EQ(keepCaptions, QStringList{QString::fromLatin1(c.keepCaption)}) << said().toStdString();
                EXPECT_FALSE(said().contains(QLatin1String(p.name))) << said().toStdString();
                EXPECT_EQ(status(), "Completed.") << said().toStdString();
                continue;
            }
            EXPECT_TRUE(keepCaptions.isEmpty());
            ASSERT_FALSE(answers.shown().isEmpty());
            EXPECT_TRUE(answers.last().contains(UserDataFolder() + QString::fromLatin1(p.name))) << said().toStdString();
            EXPECT_TRUE(answers.last().contains(QLatin1String(p.refusal))) << said().toStdString();
            EXPECT_NE(status(), "Completed.");
            EXPECT_EQ(map->Picture1->currentImage(), before);
        }
    }
}

// Combined cartesian > "Load settings": lines that should hold numbers and hold words or nothing
// are read as 0, and the file loads without a word; a net found with a mobile that is not is taken
// before the message comes.
TEST_F(WalkCoverage, CoverageSettingsLinesThatAreNotNumbersReadAsZero) {
    const struct {
        const char* what;
        QByteArray bytes;
        const char* message;  // the one message, empty: none
        std::function<void(frmCombine&)> check;
    } cases[] = {
        {"a To in words and blank lines", CovFile("Sample Base\t0\t90\tomni.ant\t\r\n\r\n\r\n", 1)
                                                  .replace("\r\n-67\r\n", "\r\nweak\r\n")
                                                  .replace("\r\n5\r\n", "\r\n\r\n"),
         "",
         [](frmCombine& w) {
             EXPECT_EQ(w.mobileList->currentIndex(), kWest);
             EXPECT_EQ(w.netList->currentIndex(), 0);
             EXPECT_EQ(w.toBox->text(), "0");
             EXPECT_EQ(CombinedRange[1][1], -10.0f);  // 0, clamped by the window's box
             EXPECT_EQ(CoverageDrawSize, 1);  // 0, clamped by the window's box
             EXPECT_EQ(w.unitList->item(kBase)->checkState(), Qt::Checked);
             EXPECT_FLOAT_EQ(UnitAntennaAzimuth(kBase + 1), 90.0f);
         }},
        {"a colour in words", CovFile("", 0).replace("00FF00", "green"), "",
         [](frmCombine&) { EXPECT_EQ(CombinedColor, 0u); }},
        {"a mobile that is not there", CovFile("", 0).replace("Sample West", "Sample Nobody"),
         "Mobile Sample Nobody not found",
         [](frmCombine& w) {
             EXPECT_EQ(CombinedNet, 1);
             EXPECT_EQ(w.netList->currentIndex(), 0);
             EXPECT_EQ(w.mobileList->currentIndex(), -1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CombinedNet = 0;
        CombinedMobile = 0;
        CombinedColor = 0x00FF00;
        const QString path = write(ws.file("settings.cov"), c.bytes);
        bool checked = false;
        chooseFile(path, [&](QDialog& d) {
            if (auto* w = qobject_cast<frmCombine*>(&d)) {
                w->loadSettingsButton->click();
                c.check(*w);
                checked = true;
            }
            return int(QDialog::Rejected);
        });
        run("mnuCov(1)");
        EXPECT_TRUE(checked);
        if (*c.message == 0)
            EXPECT_TRUE(answers.shown().isEmpty()) << said().toStdString();
        else
            EXPECT_EQ(said().toStdString(), c.message);
    }
}

// A pattern chosen for a fixed unit stays its pattern when another unit is looked at and the unit is
// chosen again, and one loaded from a settings file is shown and computed: the run with the sector
// pattern paints another picture than the run with the omnidirectional one.
TEST_F(WalkCoverage, AFixedUnitKeepsItsPattern) {
    combined("sector90.ant", [](frmCombine& w) {
        w.unitList->item(kNorth)->setCheckState(Qt::Checked);
        w.unitList->setCurrentRow(kNorth);
        w.unitList->setCurrentRow(kBase);
        EXPECT_EQ(w.patternList->currentText(), "sector90.ant");
        EXPECT_EQ(UnitAntennaFile(kBase + 1), "sector90.ant");
        w.cancelButton->click();
    });

    // From a settings file: North with the sector pattern at 250 degrees.
    QImage painted[2];
    const char* const names[] = {"sector90.ant", "omni.ant"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        const QString path =
            write(ws.file("north.cov"), CovFile(QByteArray("Sample North\t1\t250\t") + names[i] + "\t\r\n", 1));
        chooseFile(path, [&](QDialog& d) {
            if (auto* w = qobject_cast<frmCombine*>(&d)) {
                w->loadSettingsButton->click();
                w->unitList->setCurrentRow(kBase);
                w->unitList->setCurrentRow(kNorth);
                EXPECT_EQ(w->patternList->currentText(), names[i]);
                EXPECT_EQ(w->azimuthBox->text(), "250");
                w->applyButton->click();
            }
            return d.result();
        });
        answers.push(MsgResult::Yes);  // a gray map first (the first run's colours, the second's kept one)
        run("mnuCov(1)");
        EXPECT_EQ(UnitAntennaFile(kNorth + 1), names[i]);
        ASSERT_EQ(keepCaptions, QStringList{"Keep combined coverage in picture ?"}) << said().toStdString();
        painted[i] = map->Picture1->kept();
    }
    EXPECT_NE(painted[0], painted[1]);
}

// The interference window keeps its minimum signal in the key the polar window keeps its From in,
// in its own unit; the polar window then opened in that unit shows a range it can paint, and its
// first run paints and asks to keep the coverage.
TEST_F(WalkCoverage, ThePolarWindowRunsAfterTheInterferenceWindowStoredItsThreshold) {
    const struct {
        int unit;  // S-Unit, dBm, uV, dBuV/m
        const char* minimum;
    } cases[] = {{0, "1"}, {0, "60"}, {1, "-10"}, {3, "200"}};
    keepAnswer = DoNotKeep;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + " " + c.minimum);
        onDialog = [&](QDialog& d) {
            auto* w = qobject_cast<frmInterference*>(&d);
            if (!w) return int(QDialog::Rejected);
            w->unitLists[0]->setCurrentIndex(kBase);
            emit w->unitLists[0]->activated(kBase);
            w->unitLists[1]->setCurrentIndex(kNorth);
            emit w->unitLists[1]->activated(kNorth);
            w->unitLists[2]->setCurrentIndex(kWest);
            emit w->unitLists[2]->activated(kWest);
            w->unitOptions[static_cast<size_t>(c.unit)]->click();
            w->minimumBox->setText(QString::fromLatin1(c.minimum));
            w->applyButton->click();
            return d.result();
        };
        run("mnuCov(2)");
        ASSERT_EQ(keepCaptions, QStringList{"Keep interference coverage in picture ?"}) << said().toStdString();

        QString from, to;
        polar(QString(), [&](frmCoverage& w) {
            EXPECT_TRUE(w.unitOptions[static_cast<size_t>(c.unit)]->isChecked());
            from = w.fromBox->text();
            to = w.toBox->text();
            if (!w.rainbowCheck->isChecked()) w.rainbowCheck->click();
            w.applyButton->click();
        });
        EXPECT_LT(from.toDouble(), to.toDouble()) << from.toStdString() << " .. " << to.toStdString();
        EXPECT_EQ(keepCaptions, QStringList{"Keep coverage in picture ?"}) << said().toStdString();
        EXPECT_EQ(status(), "Completed.") << said().toStdString();
    }
    // Thresholds typed equal: the window says so and stays open for them to be mended.
    bool stayed = false;
    polar(QString(), [&](frmCoverage& w) {
        w.unitOptions[1]->click();
        w.autoSetCheck->setChecked(false);
        w.autoSetClick();
        w.fromBox->setText("-90");
        w.toBox->setText("-90");
        w.applyButton->click();
        stayed = w.result() != QDialog::Accepted && !w.started();
        w.cancelButton->click();
    });
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(said().contains("From and To are equal")) << said().toStdString();
    EXPECT_TRUE(keepCaptions.isEmpty());
}

// With "Networks autoRedraw" ticked, the units and net lines come back once a coverage is kept in
// the picture (or not kept); left volatile, the coverage stays and they do not.
TEST_F(WalkCoverage, UnitsComeBackAfterACoverageIsKept) {
    ASSERT_TRUE(main->action("mnuViewAutoRedraw")->isChecked());
    run("mnuShowNet(0)");
    const int shown = VisibleUnitLabels(map);
    ASSERT_GT(shown, 0);
    const struct {
        const char* command;
        std::function<void()> run;
    } commands[] = {
        {"polar", [this] { polar(); }},
        {"combined", [this] { combined(); }},
    };
    for (const auto& c : commands) {
        for (const int answer : {int(KeepInActualPicture), int(DoNotKeep), int(KeepVolatile)}) {
            SCOPED_TRACE(std::string(c.command) + " " + std::to_string(answer));
            run("mnuShowNet(0)");
            keepAnswer = answer;
            answers.push(MsgResult::No);  // paint over what is kept, or no gray redraw
            c.run();
            ASSERT_EQ(keepCaptions.size(), 1) << said().toStdString();
            EXPECT_EQ(VisibleUnitLabels(map), answer == KeepVolatile ? 0 : shown);
            // The run's own outcome stays in the status bar.
            EXPECT_EQ(status(), "Completed.");
            EXPECT_TRUE(main->statusStrip()->progressLabel()->text().startsWith("Area covered is "))
                << main->statusStrip()->progressLabel()->text().toStdString();
        }
    }
}

// A coverage over a coloured map, or over one that holds a kept coverage, is offered a gray map: its
// cells keep their colours, and the relief drawn anew carries no signal legend.
TEST_F(WalkCoverage, CoveragesOverAColouredMapAreOfferedAGrayOne) {
    ASSERT_GT(LegendCorner, 0);
    // One colour, a From no cell reaches: the picture shows the map under it.
    const auto oneColour = [](frmCombine& w) {
        if (w.rainbowCheck->isChecked()) w.rainbowCheck->click();
        w.unitOptions[1]->click();
        w.fromBox->setText("-11");
        w.toBox->setText("-10");
        w.applyButton->click();
    };
    ASSERT_LT(GrayShare(map->Picture1->kept()), 0.5);
    answers.push(MsgResult::Yes);
    combined(QString(), oneColour);
    ASSERT_EQ(answers.shown().size(), 1) << said().toStdString();
    EXPECT_EQ(answers.last().toStdString(), "Redraw picture in gray mode");
    EXPECT_EQ(map->Mapmode, 0);
    EXPECT_GT(GrayShare(map->Picture1->kept()), 0.9);

    // Drawn again in colour, then a rainbow run kept in it.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<frmPicPro*>(QApplication::activeModalWidget())) {
            d->drawModeOptions[5]->click();
            d->applyButton->click();
        }
    });
    onDialog = {};
    run("mnuFilePic");
    ASSERT_NE(map->Mapmode, 0);
    answers.push(MsgResult::No);
    combined(QString(), [](frmCombine& w) {
        if (!w.rainbowCheck->isChecked()) w.rainbowCheck->click();
        w.applyButton->click();
    });
    ASSERT_EQ(keepCaptions.size(), 1);
    ASSERT_TRUE(map->HoldsKeptCoverage);
    // The map drawn anew (Picture properties > Apply) carries the elevation legend.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<frmPicPro*>(QApplication::activeModalWidget())) d->applyButton->click();
    });
    onDialog = {};
    run("mnuFilePic");
    EXPECT_EQ(LastLegendKind, 1);  // elevation (0) + 1
    combined(QString(), [](frmCombine& w) {
        if (!w.rainbowCheck->isChecked()) w.rainbowCheck->click();
        w.applyButton->click();
    });
    ASSERT_TRUE(map->HoldsKeptCoverage);

    // A second one over it: "Redraw the map in gray mode first?" Yes gives a gray map under it.
    answers.push(MsgResult::Yes);
    combined(QString(), oneColour);
    ASSERT_EQ(answers.shown().size(), 1) << said().toStdString();
    EXPECT_TRUE(answers.last().contains("Redraw the map in gray mode first?")) << said().toStdString();
    EXPECT_EQ(map->Mapmode, 0);
    EXPECT_GT(GrayShare(map->Picture1->kept()), 0.9);
    EXPECT_EQ(keepCaptions, QStringList{"Keep combined coverage in picture ?"});
}

// Combined cartesian > "Load" of a coverage data file on a coloured map: once the file proved sound
// the gray map is offered, and the cells are painted over it.
TEST_F(WalkCoverage, ASignalPlotOnAColouredMapIsOfferedAGrayOne) {
    QByteArray data = "Range\t40.0dB\r\nMobile unit\t2\tSample West\r\nFixed unit\t1\tSample Base\r\n"
                      "Latitude\tLongitude\tRx(dB)\tBest unit\r\n";
    for (int i = 0; i < 5; ++i)
        data += " " + QByteArray::number(Units(i + 1).Latitude, 'f', 5) + "\t " +
                QByteArray::number(Units(i + 1).Longitude, 'f', 5) + "\t 012.5\t1\r\n";
    const QString path = write(ws.file("CoverageData.txt"), data);
    ASSERT_LT(GrayShare(map->Picture1->kept()), 0.5);
    chooseFile(path, [](QDialog& d) {
        if (auto* w = qobject_cast<frmCombine*>(&d)) {
            if (w->rainbowCheck->isChecked()) w->rainbowCheck->click();
            w->loadDataButton->click();
        }
        return d.result();
    });
    answers.push(MsgResult::Yes);
    run("mnuCov(1)");
    ASSERT_EQ(answers.shown().size(), 1) << said().toStdString();
    EXPECT_EQ(answers.last().toStdString(), "Redraw picture in gray mode");
    EXPECT_EQ(keepCaptions, QStringList{"Keep signal plot in picture ?"});
    EXPECT_EQ(map->Mapmode, 0);
    EXPECT_GT(GrayShare(map->Picture1->kept()), 0.9);
    EXPECT_LT(GrayShare(map->Picture1->kept()), 1.0);  // the cells are there
    EXPECT_EQ(status(), "Completed.");
}

}  // namespace
