// The folders below the map sources (the library, the platform stand-ins, the core and the
// elevation data) include none of the map sources' headers: their code builds and links without
// that folder. Tests are left out; they may use any folder's helpers.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kSource = QStringLiteral(ORV_SOURCE_DIR) + QLatin1Char('/');

// The source and header files of a folder, its tests left out.
QStringList SourcesOf(const QString& folder) {
    QStringList files;
    QDirIterator it(kSource + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QStringLiteral("/tests/"))) files << path;
    }
    return files;
}

QSet<QString> HeaderNamesOf(const QString& folder) {
    QSet<QString> names;
    for (const QString& path : SourcesOf(folder))
        if (path.endsWith(QStringLiteral(".h"))) names.insert(QFileInfo(path).fileName());
    return names;
}

}  // namespace

TEST(IncludeLayers, NothingBelowTheMapSourcesIncludesTheirHeaders) {
    const QSet<QString> upper = HeaderNamesOf(QStringLiteral("mapsources"));
    ASSERT_FALSE(upper.isEmpty()) << "no headers found under " << kSource.toStdString();
    const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                     QRegularExpression::MultilineOption);
    const QStringList lower{"terrainlib", "platform", "core", "elevation"};
    // A header name both sides have is the lower folder's own.
    QSet<QString> own;
    for (const QString& folder : lower) own.unite(HeaderNamesOf(folder));
    int scanned = 0;
    for (const QString& folder : lower) {
        const QStringList files = SourcesOf(folder);
        EXPECT_FALSE(files.isEmpty()) << folder.toStdString();
        for (const QString& path : files) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(f.readAll());
            ++scanned;
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString name = QFileInfo(m.next().captured(1)).fileName();
                EXPECT_FALSE(upper.contains(name) && !own.contains(name))
                    << path.toStdString() << " includes " << name.toStdString() << " of the map sources";
            }
        }
    }
    EXPECT_GT(scanned, 50);
}
