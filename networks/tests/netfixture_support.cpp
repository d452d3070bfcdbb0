// The Python writer of networks-file fixtures and the sample project's values.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "NetFixtures.h"

namespace orv::nettest {

namespace {

// Python source placed ahead of the fixture bodies. Numbers are packed little-endian without
// padding, names are blank-filled to a fixed width, and block() puts a 16-bit length before its
// text. "current" stores its counts and writes the membership tables unit by unit with the nets
// inside; "fixed" forces 25 nets, 50 units and 25 systems and writes the tables net by net;
// "oldest" flips the sign of the longitudes and has no tail. `opt` says how many of the five
// closing blocks are written, in order. A formula changed here must change in its Sample function
// below too.
const char* const Preamble = R"PY(
import struct, sys
def f(x): return struct.pack('<f', x)
def h(x): return struct.pack('<h', x)
def i(x): return struct.pack('<i', x)
def d(x): return struct.pack('<d', x)
def b(x): return struct.pack('<B', x)
def name(s, n): return s.encode('cp1252').ljust(n, b' ')[:n]
def block(s):
    e = s.encode('cp1252')
    return h(len(e)) + e
def unit(k, lonsign=1):
    return (f(lonsign * (-73.0 + 0.01 * k)) + f(45.0 + 0.005 * k) + f(100.0 + k) + h(-1 if k % 3 else 0)
            + b(k % 256) + b(255 if k % 7 == 0 else 0) + i((0x10203 * k) & 0xFFFFFF) + i(0xFFFFFF - k)
            + name('Unité %d' % k, 20))
def system(s):
    return f(1.0 + s) + f(-100.0 - s) + f(0.25 * s) + f(float(s % 5)) + f(3.0 + s) + name('Sys €%d' % s, 30)
def net(n):
    return (f(100.0 + n) + f(110.0 + n) + h(n % 2) + f(10.0 + n) + f(0.001 * n) + f(300.0 + n)
            + h(1 + n % 7) + h(n % 4 + 100 * (n % 3)) + f(50.0 + n) + f(40.0 + n) + f(60.0 + n / 2)
            + h(n % 4) + h(n % 3 + (256 if n % 2 else 0)) + name('Réseau %d' % n, 30))
def coverage():
    return (f(55.5) + f(10.0) + f(350.0) + f(2.5) + f(45.0) + name('ant.pat', 20) + h(1) + f(-99.5)
            + h(-1) + i(0x00FF00) + h(0) + i(0x0000FF) + f(3.5) + f(1.5) + f(0.25) + i(0x00FFFF))
def membership(n, u): return (0x80 if (n + u) % 3 == 0 else 0) | ((n * u) % 3)
def membersystem(n, u, S): return 1 + (n + 2 * u) % S
def memberheight(n, u): return 0.0 if (n + u) % 4 else 10.0 + n + u / 4.0
def icon(u): return 255 if u % 5 == 0 else u % 89
def cableloss(s): return 0.05 * s
def extraloss(n): return 2.0 * n
PICTURES = ['C:\\Maps\\Topo Sheet.BMP', '/data/pictures/Photo é.jpg']
MAPNAME = 'Project Map.map'
def tail(N, U, S, opt, pictures, mapname):
    t = coverage() + block(mapname) + b''.join(block(p) for p in pictures) + h(0)
    opts = [b''.join(f(memberheight(n, u)) for u in range(1, U + 1) for n in range(1, N + 1)),
            b''.join(b(icon(u)) for u in range(1, U + 1)),
            b''.join(f(cableloss(s)) for s in range(1, S + 1)),
            b(170) + b(180) + b(130) + i(1),
            b''.join(d(extraloss(n)) for n in range(1, N + 1))]
    return t + b''.join(opts[:opt])
def project(layout, N=25, U=50, S=25, opt=5, pictures=None, mapname=MAPNAME):
    if pictures is None: pictures = PICTURES
    if layout == 'current':
        data = f(3000.0) + h(N) + h(U) + h(S)
        data += b''.join(unit(k) for k in range(1, U + 1))
        data += b''.join(system(s) for s in range(1, S + 1))
        data += b''.join(b(membership(n, u)) for u in range(1, U + 1) for n in range(1, N + 1))
        data += b''.join(b(membersystem(n, u, S)) for u in range(1, U + 1) for n in range(1, N + 1))
        data += b''.join(net(n) for n in range(1, N + 1))
        return data + tail(N, U, S, opt, pictures, mapname)
    if layout == 'fixed':
        N, U, S = 25, 50, 25
        data = f(2000.0) + b''.join(unit(k) for k in range(1, U + 1))
        data += b''.join(system(s) for s in range(1, S + 1))
        for n in range(1, N + 1):
            data += b''.join(b(membership(n, u)) for u in range(1, U + 1))
            data += b''.join(b(membersystem(n, u, S)) for u in range(1, U + 1))
            data += net(n)
        return data + tail(N, U, S, opt, pictures, mapname)
    if layout == 'oldest':
        data = block(mapname) + b''.join(unit(k, -1) for k in range(1, 51))
        data += b''.join(system(s) for s in range(1, 26))
        return data + b''.join(net(n) for n in range(1, 26))
    raise ValueError(layout)
)PY";

}  // namespace

// Builds one script from all the bodies, runs it and reads back one numbered file per body. If the
// folder, the script or the run fails, the list comes back empty and the test is marked as failed.
QList<QByteArray> PyFixtures(const QStringList& bodies) {
    QList<QByteArray> results;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return results;
    }
    // One interpreter run for all bodies: starting Python costs far more than any fixture.
    QByteArray script(Preamble);
    script += "import os\n";
    // Each body becomes a function of its own, _make0, _make1 and so on, so its `data` is local
    // and cannot leak into another fixture. A body that raises an error ends the whole run, and
    // all fixtures of that run are lost.
    for (qsizetype k = 0; k < bodies.size(); ++k) {
        script += "def _make" + QByteArray::number(k) + "():\n";
        // Four blanks go before each line to place it inside the function; the body's own deeper
        // indentation is kept.
        for (const QString& line : bodies[k].split('\n'))
            if (!line.trimmed().isEmpty()) script += "    " + line.toUtf8() + "\n";
        script += "    return data\n";
    }
    script += "for k in range(" + QByteArray::number(bodies.size()) + "):\n";
    // Files are named by index, 0.bin, 1.bin and so on, which is how the loop at the end matches
    // them to the bodies.
    script += "    open(os.path.join(sys.argv[1], '%d.bin' % k), 'wb').write(globals()['_make%d' % k]())\n";
    const QString scriptPath = dir.filePath("writer.py");
    QFile s(scriptPath);
    if (!s.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write the script";
        return results;
    }
    s.write(script);
    // Closing flushes the script to disk before Python opens it.
    s.close();
    QProcess p;
    p.start(QStringLiteral("python3"), {scriptPath, dir.path()});
    // A python3 that cannot be started also ends up here, as the wait then returns false. The
    // limit is three minutes for all bodies together.
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << p.readAllStandardError().toStdString();
        return results;
    }
    for (qsizetype k = 0; k < bodies.size(); ++k) {
        QFile o(dir.filePath(QString::number(k) + ".bin"));
        if (!o.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no output from python3 for fixture " << k;
            // An empty entry holds the place, so the later results keep the index of their bodies.
            results.append(QByteArray());
            continue;
        }
        results.append(o.readAll());
    }
    return results;
}

QByteArray PyFixture(const QString& body) {
    const QList<QByteArray> r = PyFixtures({body});
    return r.isEmpty() ? QByteArray() : r.first();
}

// The first call writes every registered fixture; later calls only look them up. The returned
// reference points into the hash, and a later call that inserts an unregistered body may
// invalidate it, so copy the bytes if they must outlast further calls.
const QByteArray& FixtureCache::get(const QString& body) {
    if (!made_) {
        // Set before the run, so a batch that failed is not tried again on each request.
        made_ = true;
        const QList<QByteArray> all = PyFixtures(bodies_);
        // Both sizes are checked because a failed run returns fewer results than there are bodies.
        for (qsizetype k = 0; k < all.size() && k < bodies_.size(); ++k) bytes_.insert(bodies_[k], all[k]);
    }
    auto it = bytes_.find(body);
    if (it == bytes_.end()) {
        // Reported as a failure, yet the body is still run on its own so that the test can go on
        // with real bytes. After a failed batch, registered bodies come this way too.
        ADD_FAILURE() << "fixture not registered: " << body.toStdString();
        it = bytes_.insert(body, PyFixture(body));
    }
    return it.value();
}

// Mirrors unit() of the Python writer. The sums are made in double and then narrowed to float, as
// struct.pack does, so the values can be compared exactly. Unit 21 lies at longitude -72.79,
// latitude 45.105, with Enabled 0 and Locked 255, since 21 divides by both 3 and 7.
UnitRecord SampleUnit(int k) {
    UnitRecord u;
    u.Longitude = static_cast<float>(-73.0 + 0.01 * k);
    u.Latitude = static_cast<float>(45.0 + 0.005 * k);
    u.Elevation = static_cast<float>(100.0 + k);
    u.Enabled = k % 3 ? -1 : 0;
    u.Style = static_cast<uint8_t>(k % 256);
    u.Locked = k % 7 == 0 ? 255 : 0;
    // The mask keeps 24 bits and first matters at k = 255, where the product 0x10100FD is cut to
    // 0x0100FD.
    u.ForeColor = static_cast<uint32_t>((0x10203 * k) & 0xFFFFFF);
    u.BackColor = static_cast<uint32_t>(0xFFFFFF - k);
    u.Name = FixedName(QString::fromUtf8("Unité %1").arg(k), UnitRecord::NameLength);
    return u;
}

// Mirrors system(). System 7 has power 8, threshold -107, line loss 1.75, gain 2 and height 10.
SystemRecord SampleSystem(int s) {
    SystemRecord r;
    r.TxPower = static_cast<float>(1.0 + s);
    r.RxThreshold = static_cast<float>(-100.0 - s);
    r.LineLoss = static_cast<float>(0.25 * s);
    r.AntennaGain = static_cast<float>(s % 5);
    r.AntennaHeight = static_cast<float>(3.0 + s);
    // The euro sign is one byte in CP1252 but has no place in Latin-1, so this name shows whether
    // the right code page is used.
    r.Name = FixedName(QString::fromUtf8("Sys €%1").arg(s), SystemRecord::NameLength);
    return r;
}

// Mirrors net(). Net 5 has polarization 1, climate 6, variability 1 + 200 = 201 and topology 2 +
// 256 = 258.
NetRecord SampleNet(int n) {
    NetRecord r;
    r.MinFrequency = static_cast<float>(100.0 + n);
    r.MaxFrequency = static_cast<float>(110.0 + n);
    r.Polarization = static_cast<int16_t>(n % 2);
    r.Permittivity = static_cast<float>(10.0 + n);
    r.Conductivity = static_cast<float>(0.001 * n);
    r.Refractivity = static_cast<float>(300.0 + n);
    r.Climate = static_cast<int16_t>(1 + n % 7);
    r.Variability = static_cast<int16_t>(n % 4 + 100 * (n % 3));
    r.TimePercent = static_cast<float>(50.0 + n);
    r.LocationPercent = static_cast<float>(40.0 + n);
    // Divided by 2.0 because Python's / keeps the fraction: net 5 gives 62.5, where an integer
    // division would give 62.
    r.SituationPercent = static_cast<float>(60.0 + n / 2.0);
    r.MaxRebroadcasts = static_cast<int16_t>(n % 4);
    // The low byte holds n % 3; odd nets also set the bit above it, so a reader has to handle both
    // bytes.
    r.Topology = static_cast<int16_t>(n % 3 + (n % 2 ? 256 : 0));
    r.Name = FixedName(QString::fromUtf8("Réseau %1").arg(n), NetRecord::NameLength);
    return r;
}

// Mirrors coverage(). All the fractions used here are exact in a float, so tests may compare them
// without a tolerance.
CoverageSettings SampleCoverage() {
    CoverageSettings c;
    c.MaxRange = 55.5f;
    c.AzimuthMin = 10;
    c.AzimuthMax = 350;
    c.AzimuthStep = 2.5f;
    c.AntennaAzimuth = 45;
    c.AntennaFile = FixedName("ant.pat", CoverageSettings::AntennaFileLength);
    c.ThresholdUnit = 1;
    c.Threshold = -99.5f;
    c.FillArea = -1;
    c.FillColor = 0x00FF00;
    c.ContourLine = 0;
    c.ContourColor = 0x0000FF;
    c.SensorHeight = 3.5f;
    c.TargetHeight = 1.5f;
    c.MinRange = 0.25f;
    c.VisualFillColor = 0x00FFFF;
    return c;
}

// The top bit is set when n + u divides by 3, and the low bits hold n * u modulo 3: net 1 with
// unit 2 gives 0x82, net 2 with unit 2 gives 0x01.
uint8_t SampleMembership(int n, int u) {
    return static_cast<uint8_t>(((n + u) % 3 == 0 ? 0x80 : 0) | ((n * u) % 3));
}
// System numbers start at 1, so the result runs from 1 to `systems`, which must not be 0. Net 1,
// unit 50 and 25 systems give 1 + 101 % 25 = 2.
uint8_t SampleMemberSystem(int n, int u, int systems) {
    return static_cast<uint8_t>(1 + (n + 2 * u) % systems);
}
// Only pairs whose sum divides by 4 get a height of their own: net 1 with unit 3 gives 10 + 1 +
// 0.75 = 11.75, the others 0.
float SampleMemberHeight(int n, int u) {
    return (n + u) % 4 ? 0.0f : static_cast<float>(10.0 + n + u / 4.0);
}
// Every fifth unit gets 255; the others run from 0 to 88, so unit 89 gives 0 and unit 91 gives 2.
uint8_t SampleIcon(int u) {
    return static_cast<uint8_t>(u % 5 == 0 ? 255 : u % 89);
}
float SampleCableLoss(int s) {
    return static_cast<float>(0.05 * s);
}
// Stays a double, as the Python writer packs this block in eight bytes per net.
double SampleExtraLoss(int n) {
    return 2.0 * n;
}
// Must equal MAPNAME in the Python source.
QString SampleMapName() {
    return QStringLiteral("Project Map.map");
}
// Must equal PICTURES in the Python source: a drive path with backslashes and a slash path with an
// accented letter.
QStringList SamplePictures() {
    return {QStringLiteral("C:\\Maps\\Topo Sheet.BMP"), QString::fromUtf8("/data/pictures/Photo é.jpg")};
}

}  // namespace orv::nettest
