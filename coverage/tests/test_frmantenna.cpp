// The antenna pattern viewer: the omni circle and its labels, the read-out at a few directions,
// the pattern turned by the front beam azimuth, the scale box, the preset pattern and azimuth.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>

#include "AntennaPattern.h"
#include "NetModel.h"
#include "Paths.h"
#include "PictureSurface.h"
#include "ScriptedAnswers.h"
#include "frmAntenna.h"

using namespace orv;

namespace {

constexpr double kDegree = 0.017453292519943278;

class AntennaViewer : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(folder.isValid());
        SetProgramFolder(folder.path());
        SetUserDataFolder(folder.path());
        ResetNetworks();
        CoverageRecord.AntennaFile = FixedName(QString(), 20);
        CoverageRecord.AntennaAzimuth = 0;
        // Line k + 1 holds -k / 10 dB: every direction reads differently.
        QFile f(folder.filePath("ramp.ant"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int k = 0; k < 360; ++k) f.write(QByteArray::number(-k / 10.0) + "\r\n");
    }
    void TearDown() override {
        SetProgramFolder(QString());
        SetUserDataFolder(QString());
    }
    // A click at compass azimuth `az` and radius `r` of the diagram.
    static void ClickAt(frmAntenna& v, double az, double r) {
        v.Readout(r * std::sin(az * kDegree), r * std::cos(az * kDegree));
    }
    QTemporaryDir folder;
    testkit::ScriptedAnswers answers;
};

TEST_F(AntennaViewer, OmniWithAFrontBeamGain) {
    frmAntenna v;
    EXPECT_EQ(v.windowTitle(), "Antenna pattern");
    EXPECT_EQ(v.patternList->currentText(), "omni.ant");
    EXPECT_EQ(v.ScaleDb, 20.0f);
    v.gainBox->setText("2.15");
    v.DrawPattern();
    // T = 3 dB at the outer ring; the rings read -17 at the centre up to 3dB.
    ASSERT_EQ(v.ringTexts().size(), 11);
    EXPECT_EQ(v.ringTexts().front(), " -17 ");
    EXPECT_EQ(v.ringTexts().back(), " 3dB ");
    EXPECT_EQ(v.labelLines(),
              (QStringList{"omni.ant", "Front beam", QString::fromUtf8("Azt 0.0\u00B0"), "Gain 3.0 dB"}));
    for (double az : {0.0, 77.0, 181.0, 300.0}) {
        ClickAt(v, az, 0.5);
        ASSERT_EQ(v.readoutLines().size(), 3);
        EXPECT_EQ(v.readoutLines()[0], "Cursor:");
        EXPECT_EQ(v.readoutLines()[2], "Gain 2.2 dB") << az;
    }
    // The circle lies at radius 1 - (3 - 2.15) / 20 = 0.9575: plot colour there, due east.
    const QPointF east = v.PixelPoint(QPointF(0.9575, 0));
    v.picture->clearLayer();
    const QRgb plot = qRgb(220, 220, 100);
    bool found = false;
    for (int dx = -2; dx <= 2; ++dx)
        found = found || v.picture->kept().pixel(int(east.x()) + dx, int(east.y())) == plot;
    EXPECT_TRUE(found);
}

TEST_F(AntennaViewer, TheReadoutFollowsTheFrontBeamAzimuth) {
    frmAntenna v;
    v.patternList->setCurrentIndex(v.patternList->findText("ramp.ant"));
    v.azimuthBox->setText("90");
    v.gainBox->setText("1");
    v.DrawPattern();
    // Straight to the right is line 1, the front beam: 0 dB plus the front beam gain.
    v.Readout(0.6, 0.0);
    EXPECT_EQ(v.readoutLines()[1], QString::fromUtf8("Azt 90\u00B0"));
    EXPECT_EQ(v.readoutLines()[2], "Gain 1.0 dB");
    // 30 degrees further clockwise (120) is line 31: -3 dB.
    ClickAt(v, 120, 0.4);
    EXPECT_EQ(v.readoutLines()[2], "Gain -2.0 dB");
    // Straight up (north) is 270 degrees from the front beam: line 271, -27 dB.
    v.Readout(0.0, 0.9);
    EXPECT_EQ(v.readoutLines()[1], QString::fromUtf8("Azt 0\u00B0"));
    EXPECT_EQ(v.readoutLines()[2], "Gain -26.0 dB");
    // Outside the diagram only the earlier read-out goes.
    v.Readout(1.0, 0.5);
    EXPECT_TRUE(v.readoutLines().isEmpty());
}

TEST_F(AntennaViewer, AHalfDegreeAzimuthFillsEveryWholeDegree) {
    frmAntenna v;
    v.patternList->setCurrentIndex(v.patternList->findText("ramp.ant"));
    v.azimuthBox->setText("10.5");
    v.DrawPattern();
    EXPECT_FLOAT_EQ(v.AzimuthGains[11], 0.0f);     // line 1
    EXPECT_FLOAT_EQ(v.AzimuthGains[12], -0.1f);    // line 2
    EXPECT_FLOAT_EQ(v.AzimuthGains[10], -35.9f);   // line 360
    EXPECT_FLOAT_EQ(v.AzimuthGains[190], -17.9f);  // line 180
    // Gains far below the scale sit at the centre, the read-out still tells them.
    ClickAt(v, 10, 0.3);
    EXPECT_EQ(v.readoutLines()[2], "Gain -35.9 dB");
}

TEST_F(AntennaViewer, TheScaleRoundsToTensAndClampsItsBox) {
    frmAntenna v;
    struct Case {
        const char* text;
        float scale;
        bool red;
    };
    for (const Case c : {Case{"15", 20, false}, Case{"25", 20, false}, Case{"35", 40, false},
                         Case{"5", 10, true}, Case{"250", 100, true}}) {
        v.scaleBox->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(v.ScaleDb, c.scale) << c.text;
        EXPECT_EQ(v.scaleBox->palette().color(QPalette::Text) == QColor(255, 0, 0), c.red) << c.text;
    }
}

TEST_F(AntennaViewer, StartsOnTheStoredPatternAndAzimuth) {
    CoverageRecord.AntennaFile = FixedName("RAMP.ant", 20);
    CoverageRecord.AntennaAzimuth = 400;
    {
        frmAntenna v;
        EXPECT_EQ(v.patternList->currentText(), "ramp.ant");
        EXPECT_EQ(v.azimuthBox->text(), "359.99");
        EXPECT_EQ(v.gainBox->text(), "");
    }
    // A name that matches no entry (as one cut to 20 characters would) opens on omni.
    CoverageRecord.AntennaFile = FixedName("a_very_long_pattern_name.ant", 20);
    frmAntenna w;
    EXPECT_EQ(w.patternList->currentText(), "omni.ant");
}

TEST_F(AntennaViewer, WithoutLabelsNoTextIsDrawn) {
    frmAntenna v;
    v.labelsCheck->setChecked(false);
    v.gridCheck->setChecked(false);
    v.DrawPattern();
    EXPECT_TRUE(v.ringTexts().isEmpty());
    EXPECT_TRUE(v.labelLines().isEmpty());
    // Only the back colour and the plot colour are left in the picture.
    const QImage img = v.picture->kept();
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            const QRgb p = img.pixel(x, y);
            ASSERT_TRUE(p == qRgb(0, 192, 192) || p == qRgb(220, 220, 100)) << x << "," << y;
        }
}

// A file short of 360 lines, or with a line of words, is drawn as far as it goes without a word; a
// file of bytes that no text holds draws no outline, and "Draw" says why.
TEST_F(AntennaViewer, ShortPatternsAreDrawnAndFilesThatAreNotTextNamed) {
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QByteArray shortFile, words;
    for (int k = 0; k < 90; ++k) shortFile += QByteArray::number(-k / 10.0) + "\r\n";
    for (int k = 0; k < 360; ++k) words += (k == 5 ? QByteArray("n/a") : QByteArray::number(-k / 10.0)) + "\r\n";
    write("short.ant", shortFile);
    write("words.ant", words);
    write("binary.ant", QByteArray("-1\r\n\x00\x01\x02\r\n", 9));
    const struct {
        const char* name;
        float at3, at5, at100;  // AzimuthGains with the front beam north
        const char* message;    // part of what Draw says; empty: nothing
    } cases[] = {
        {"short.ant", -0.3f, -0.5f, 0.0f, ""},
        {"words.ant", -0.3f, 0.0f, -10.0f, ""},
        {"binary.ant", 0.0f, 0.0f, 0.0f, "line 2 holds bytes that are not text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmAntenna v;
        v.patternList->setCurrentIndex(v.patternList->findText(QString::fromLatin1(c.name)));
        answers.clear();
        v.drawButton->click();
        EXPECT_FLOAT_EQ(v.AzimuthGains[3], c.at3);
        EXPECT_FLOAT_EQ(v.AzimuthGains[5], c.at5);
        EXPECT_FLOAT_EQ(v.AzimuthGains[100], c.at100);
        if (*c.message == 0) {
            EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join('|').toStdString();
            EXPECT_EQ(v.labelLines().back(), "Gain 0.0 dB");
            continue;
        }
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.last().contains(QLatin1String(c.message))) << answers.last().toStdString();
        EXPECT_TRUE(answers.last().contains(folder.filePath(QString::fromLatin1(c.name)))) << answers.last().toStdString();
    }
}

}  // namespace
