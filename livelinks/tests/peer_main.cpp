// A second copy of the program's live links for the tests: ten units, my unit at the position
// given, sending it and receiving on the group, for the seconds given; then it prints every unit
// and every monitor line it saw.
//   livelinks_peer <group> <port> <my unit> <lon> <lat> <seconds>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include "LiveLinks.h"
#include "NetModel.h"

using namespace orv;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 7) return 2;
    AllocNetworks(1, 10, 10);
    for (int i = 1; i <= 10; ++i)
        Units(i).Name = FixedName(QStringLiteral("Peer %1").arg(i), UnitRecord::NameLength);
    GPSstatus = GpsSendMine | GpsMulticast;
    GPSudp = a[1];
    GPSport = a[2].toInt();
    GPSunit = static_cast<int16_t>(a[3].toInt());
    Units(GPSunit).Longitude = a[4].toFloat();
    Units(GPSunit).Latitude = a[5].toFloat();
    GPSTTL = 0;
    GPStx = 2;
    LiveLinkOptions options;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if (i.flags().testFlag(QNetworkInterface::IsLoopBack)) options.multicastInterface = i;
    SetLiveLinkOptions(options);

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] { PollTick(); });
    QStringList monitor;
    LiveLinkServices s;
    s.pollTimer = [&tick](bool armed) { armed ? tick.start(200) : tick.stop(); };
    s.monitorChange = [&monitor](int row, const QString& text) {
        monitor << QString::number(row) + ' ' + text;
    };
    SetLiveLinkServices(s);
    MonitorOpen = true;
    StartNetwork();
    StartGps();
    QTextStream out(stdout);
    out << "started\n";
    out.flush();
    QTimer::singleShot(static_cast<int>(a[6].toDouble() * 1000), &app, &QCoreApplication::quit);
    app.exec();
    CloseMulticast();
    StopNetwork();
    for (int i = 1; i <= 10; ++i)
        out << "unit " << i << ' ' << QString::number(Units(i).Longitude, 'f', 5) << ' '
            << QString::number(Units(i).Latitude, 'f', 5) << ' ' << Units(i).Name.trimmed() << '\n';
    for (const QString& m : monitor) out << "monitor " << m << '\n';
    return 0;
}
