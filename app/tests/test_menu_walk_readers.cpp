// The whole program on the sample project, each reader of a user's text or project file given what
// is no such file or far more than one can hold, and the live links given a port that does not exist
// and junk on the position channel. Every command either does its work or says why in a message
// that names what is wrong, and changes nothing on refusal; none ends silently or with "Completed.".
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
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
#include <QUdpSocket>
#include <functional>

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
