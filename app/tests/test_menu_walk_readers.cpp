// The whole program on the sample project, each reader of a user's text or project file given what
// is no such file or far more than one can hold, and the live links given a port that does not exist
// and junk on the position channel. Every command either does its work or says why in a message
// that names what is wrong, and changes nothing on refusal; none ends silently or with "Completed.".
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUdpSocket>
#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "AppSettings.h"
#include "CommonDialogs.h"
#include "ConnectCoverage.h"
#include "ConnectLiveLinks.h"
#include "ConnectNetworkWindows.h"
#include "KeepDrawing.h"
#include "LiveLinks.h"
#include "MapData.h"
#include "MapHistory.h"
#include "NetFileCodec.h"
#include "NetModel.h"
#include "OverlayDialogs.h"
#include "Paths.h"
#include "ProgramWalk.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "Startup.h"
#include "StatusStrip.h"
#include "Task.h"
#include "frmBestSites.h"
#include "frmDebug.h"
#include "frmGPS.h"
#include "frmMain.h"
#include "frmObject.h"
#include "frmPic.h"
#include "frmUnit.h"
#include "frmUnitEx.h"

using namespace orv;

namespace {

using testkit::kSampleNet;

// Bytes that follow no format: the same for every run.
QByteArray NoiseBytes(int n, uint32_t seed) {
    QByteArray bytes(n, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>((seed >> 16) & 0xFF);
    }
    return bytes;
}

class WalkReaders : public testkit::ProgramWalk {
protected:
    // A file of `size` bytes: `head`, then zeros (sparse where the file system allows).
    QString writeLarge(const QString& name, const QByteArray& head, qint64 size) {
        QFile f(ws.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(head);
        EXPECT_TRUE(f.resize(size));
        return ws.file(name);
    }
    static QByteArray ProjectBytes() {
        NetworksContent c;
        c.model = NetModel;
        c.coverage = CoverageRecord;
        c.mapFile = CurrentMapFile;
        return WriteNetworksFile(c);
    }
};

// File > Open networks: a file of noise and a file far larger than any networks file are refused
// with what they are, and the project stays as it was.
TEST_F(WalkReaders, OpenNetworksSaysWhatIsNoNetworksFile) {
    startOnSample();
    const QByteArray before = ProjectBytes();
    static const QRegularExpression negativeCount(QStringLiteral("-[0-9]+ (characters|bytes)"));
    const struct {
        QString path;
        const char* says;
    } cases[] = {
        {write("noise.net", NoiseBytes(6000, 7)), "This is not a networks file: it does not begin with the mark of one"},
        {write("cut.net", QByteArray::fromHex("00803B45") + QByteArray::fromHex("03000B000A00") + NoiseBytes(300, 3)),
         "The networks file is damaged: it ends inside unit record 7 of 11."},
        {writeLarge("huge.net", QByteArray(), 40'000'000),
         "This is not a networks file: it is 40000000 bytes long, and the largest networks file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        chooseFile(c.path);
        answers.clear();
        run("mnuFileOpenNet");
        ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
        EXPECT_TRUE(answers.last().startsWith(c.path + "\r\n")) << answers.last().toStdString();
        EXPECT_TRUE(answers.last().contains(QLatin1String(c.says))) << answers.last().toStdString();
        EXPECT_FALSE(answers.last().contains("claims")) << answers.last().toStdString();
        EXPECT_FALSE(answers.last().contains(negativeCount)) << answers.last().toStdString();
        EXPECT_EQ(CurrentNetFile, kSampleNet);
        EXPECT_EQ(ProjectBytes(), before);
        // The status line says it too, instead of what the start ended with.
        EXPECT_TRUE(status().startsWith(QFileInfo(c.path).fileName() + ": ")) << status().toStdString();
        EXPECT_TRUE(status().contains(QLatin1String(c.says))) << status().toStdString();
    }
}

// Units > Import > Load of a file larger than any unit list: refused unread, the list stays.
TEST_F(WalkReaders, ImportUnitsRefusesAListLargerThanAUnitListAndKeepsItsOwn) {
    startOnSample();
    const QString good = write("good.txt", "Unit name\tEnabled\r\nHut\t1\t45.1\t7.2\t900\t3\tFF\t0\t0\r\n");
    WriteSetting(QStringLiteral("UnitFile"), good);
    const QString big = writeLarge("big.txt", "Unit name\tEnabled\r\n", 40'000'000);
    int listed = -1, kept = -1;
    QString keptFirst;
    chooseFile(big, [&](QDialog& d) {
        if (auto* ex = qobject_cast<frmUnitEx*>(&d)) {
            listed = ex->fileList->count();
            ex->loadAction->trigger();
            kept = ex->fileList->count();
            if (kept > 0) keptFirst = ex->fileList->item(0)->text();
        } else if (auto* w = qobject_cast<frmUnit*>(&d)) {
            w->importButton->click();
        }
        return int(QDialog::Rejected);
    });
    answers.clear();
    run("mnuFileUnit");
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(keptFirst, "Hut");
    ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
    EXPECT_TRUE(answers.last().startsWith(big + "\r\nThe file is 40000000 bytes long; a unit list of 32767 units"))
        << answers.last().toStdString();
}

// Tools > Object editor > Load of a file larger than the editor holds: refused unread, the editor
// keeps its document.
TEST_F(WalkReaders, TheObjectEditorRefusesAFileLargerThanItHolds) {
    startOnSample();
    run("mnuObject");
    frmObject* editor = ObjectEditor();
    ASSERT_NE(editor, nullptr);
    const int before = editor->List1->count();
    // One long line of text, no line end: text throughout, but larger than the editor holds.
    const QString big = write("long.plt", QByteArray(34'000'000, 'x'));
    chooseFile(big);
    answers.clear();
    editor->mnuLoad->trigger();
    ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
    EXPECT_TRUE(answers.last().startsWith("Cannot load long.plt: the file is 34000000 bytes long; the object editor "
                                          "holds at most 32767 entries"))
        << answers.last().toStdString();
    EXPECT_EQ(editor->List1->count(), before);
    answers.push(MsgResult::Yes);
    editor->close();
}

// Draw objects > Text labels, and Import from text file, with a line longer than an object line:
// what comes before it is drawn, and the task ends saying where the file stops being one.
TEST_F(WalkReaders, ObjectFilesWithALineTooLongSayWhere) {
    startOnSample();
    QDir().mkpath(UserDataFolder() + "object");
    const double lat = (MapBounds.lat1 + MapBounds.lat4) / 2, lon = (MapBounds.lon1 + MapBounds.lon2) / 2;
    const QByteArray place = QByteArray::number(lat, 'f', 5) + "," + QByteArray::number(lon, 'f', 5);
    QFile labels(UserDataFolder() + "object/walk.dat");
    ASSERT_TRUE(labels.open(QIODevice::WriteOnly));
    labels.write("Orvessa Labels\r\nFF," + place + ",Hut,0,-1\r\nFF," + place + "," + QByteArray(5000, 'L') + "\r\n");
    labels.close();
    keepCaptions.clear();
    run("mnuObjects(3)");
    EXPECT_EQ(keepCaptions, QStringList{"Keep objects in picture ?"});
    EXPECT_EQ(status(), "walk.dat, line 3: the line is longer than the 1024 characters of an object file line: "
                        "it is not an object file");

    const QString notes = write("notes.txt", QByteArray(40'000'000, 'x'));
    chooseFile(notes);
    keepCaptions.clear();
    run("mnuImpTxt");
    EXPECT_TRUE(keepCaptions.isEmpty());
    EXPECT_EQ(status(), "notes.txt, line 1: the line is longer than the 1024 characters of an object file line: "
                        "it is not an object file");
}

// Units > Export into a list that cannot be written whole (the disk fills up: the process's file-size
// limit stands in for it): the window says why, naming the file, and the old list stays whole.
TEST_F(WalkReaders, UnitExportThatCannotBeWrittenSaysWhyAndKeepsTheOldList) {
    startOnSample();
    const QByteArray old = "Unit name\tEnabled\r\nHut\t1\t45.1\t7.2\t 900\t3\tFF\t0\t0\r\n";
    const QString list = write("units.txt", old);
    chooseFile(list, [](QDialog& d) {
        if (auto* w = qobject_cast<frmUnit*>(&d)) {
            struct rlimit before {};
            getrlimit(RLIMIT_FSIZE, &before);
            const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit tight = before;
            tight.rlim_cur = 100;
            setrlimit(RLIMIT_FSIZE, &tight);
            w->exportButton->click();
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, oldSignal);
        }
        return int(QDialog::Rejected);
    });
    answers.clear();
    run("mnuFileUnit");
    ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
    EXPECT_TRUE(answers.last().startsWith(list + "\r\nThe unit list could not be written: ")) << answers.last().toStdString();
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    EXPECT_EQ(QDir(ws.path()).entryList({"units.txt*"}, QDir::Files | QDir::Hidden), QStringList{"units.txt"});
}

// Find best sites with a route file larger than any of its kind, and "Get unit from cities.dat" with
// a city list larger than any: each is refused unread with its size and the limit; nothing runs,
// the unit stays where it was.
TEST_F(WalkReaders, RoutesAndCityListsLargerThanTheirKindAreSaid) {
    startOnSample();
    const QString route = writeLarge("long.plt", "OziExplorer Track Point File Version 2.1\r\n", 40'000'000);
    onDialog = [route](QDialog& d) {
        auto* w = qobject_cast<frmBestSites*>(&d);
        if (!w) return int(QDialog::Rejected);
        w->modeOptions[1]->click();
        w->mobileList->setCurrentIndex(1);
        w->rebuildNetList();
        w->routeBox->setText(route);
        w->applyButton->click();
        return w->result();
    };
    answers.clear();
    keepCaptions.clear();
    main->statusStrip()->statusLabel()->clear();
    run("mnuCov(4)");
    ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
    EXPECT_TRUE(answers.last().startsWith("The route file " + route + " is 40000000 bytes long; a track (line file) "
                                          "holds at most "))
        << answers.last().toStdString();
    EXPECT_TRUE(keepCaptions.isEmpty());
    EXPECT_NE(status(), "Completed.");

    const QString cities = UserDataFolder() + "cities.dat";
    QFile::remove(cities);
    {
        QFile f(cities);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Orvessa Cities\r\n\"FF\",45.5,-73.5,\"Montreal\"\r\n");
        ASSERT_TRUE(f.resize(40'000'000));
    }
    CurrentUnit = 1;
    const UnitRecord before = Units(1);
    int listed = -1;
    onDialog = [&listed](QDialog& d) {
        if (auto* w = qobject_cast<frmUnit*>(&d)) w->getFromCitiesButton->click();
        else if (auto* list = d.findChild<QListWidget*>()) listed = list->count();
        return int(QDialog::Rejected);
    };
    answers.clear();
    run("mnuFileUnit");
    EXPECT_EQ(listed, 0);
    ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
    EXPECT_EQ(answers.last(), cities + ": the file is 40000000 bytes long; a city list holds at most 33625098 bytes, "
                                       "so it is not one.");
    EXPECT_EQ(Units(1), before);
    QFile::remove(cities);
}

// File > Open picture of the formats read through the image library: a TGA and a PSD made by
// ImageMagick open as pictures; a PSD whose thumbnail would take gigabytes is refused with its cost
// and the limit, and opens no window.
TEST_F(WalkReaders, PicturesOfTheLibrarysFormatsOpenAndTheirBombsAreRefused) {
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
    startOnSample();
    QImage pattern(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) pattern.setPixel(x, y, qRgb(6 * x, 8 * y, 255 - 6 * x));
    ASSERT_TRUE(pattern.save(ws.file("pattern.ppm"), "PPM"));
    for (const char* name : {"walk.tga", "walk.psd", "walk.pcx"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(QProcess::execute(convert, {ws.file("pattern.ppm"), "-orient", "TopLeft", ws.file(name)}), 0);
        const size_t windows = PictureWindows().size();
        chooseFile(ws.file(name));
        answers.clear();
        run("mnuFileOpenPic");
        EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join(" | ").toStdString();
        ASSERT_EQ(PictureWindows().size(), windows + 1);
        const QImage got = PictureWindows().back()->Picture1->kept().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(got, pattern);
    }
    const QString bomb = ws.file("thumb.psd");
    ASSERT_EQ(QProcess::execute(QStringLiteral("python3"),
                                {QStringLiteral(ORV_SOURCE_DIR "/testsupport/picture_bombs.py"), "psd-thumb", bomb}),
              0);
    const size_t windows = PictureWindows().size();
    chooseFile(bomb);
    answers.clear();
    run("mnuFileOpenPic");
    ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
    EXPECT_TRUE(answers.last().contains("too large to decode (64 x 64 pixels, 40")) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains("the limit is 2000 MB")) << answers.last().toStdString();
    EXPECT_EQ(PictureWindows().size(), windows);
}

// Internet options, "Web update": a build that names no version site says so beside each box
// instead of an empty address.
TEST_F(WalkReaders, TheWebUpdatePageNamesWhatItChecks) {
    startOnSample();
    QStringList boxes;
    QTimer::singleShot(0, [&boxes] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d) return;
        for (QCheckBox* b : d->findChildren<QCheckBox*>())
            if (b->text().startsWith("Check at")) boxes << b->text();
        if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
    });
    run("mnuPreferences");
    ASSERT_EQ(boxes.size(), 2);
    for (const QString& text : boxes) {
        EXPECT_GT(text.size(), QStringLiteral("Check at ").size() + 3) << text.toStdString();
        EXPECT_FALSE(text.trimmed().endsWith("at")) << text.toStdString();
    }
}

// GPS options with a serial port that does not exist: the status line says so, after the channel's
// own text. Then the channel monitor: junk that begins with a unit's digits goes to the row of lines
// that name no unit, marked as ignored; that unit's row waits for a position line.
TEST_F(WalkReaders, GpsPortAndChannelJunkAreSaidForWhatTheyAre) {
    startOnSample();
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    const quint16 port = probe.localPort();
    probe.close();
    ASSERT_FALSE(QFile::exists(UserDataFolder() + "COM98"));
    onDialog = [port](QDialog& d) {
        if (auto* g = qobject_cast<frmGPS*>(&d)) {
            g->useLocalGps()->setChecked(true);
            g->source(0)->click();
            g->serialPortBox()->setText("98");
            g->multicast()->setChecked(true);
            g->groupBox()->setText("127.0.0.1");
            g->channelPortBox()->setText(QString::number(port));
            g->apply();
        }
        return d.result();
    };
    run("mnuGPS");
    EXPECT_TRUE(status().startsWith("GPS port 98 (/dev/ttyS97) cannot be opened: the device does not exist"))
        << status().toStdString();
    EXPECT_FALSE(GpsPortOpen());

    run("mnuMonitor");
    frmDebug* monitor = MulticastMonitor();
    ASSERT_NE(monitor, nullptr);
    QListWidget* rows = monitor->list();
    ASSERT_GT(rows->count(), 3);
    ASSERT_EQ(rows->item(3)->text(), "0003");
    const float lat3 = Units(3).Latitude, lon3 = Units(3).Longitude;
    QUdpSocket peer;
    ASSERT_EQ(peer.writeDatagram("0003 is no position", QHostAddress::LocalHost, port), 19);
    ASSERT_TRUE(WaitFor([rows] { return !rows->item(0)->text().isEmpty(); })) << "the datagram never came";
    EXPECT_TRUE(rows->item(0)->text().startsWith("0003 is no position---")) << rows->item(0)->text().toStdString();
    EXPECT_TRUE(rows->item(0)->text().endsWith("* 1")) << rows->item(0)->text().toStdString();
    EXPECT_EQ(rows->item(3)->text(), "0003");
    EXPECT_EQ(Units(3).Latitude, lat3);
    EXPECT_EQ(Units(3).Longitude, lon3);
    CloseMulticastMonitor();
    GpsStatusFlags = 0;
    StartGps();
}

}  // namespace
