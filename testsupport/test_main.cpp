// Main of the tests that need Qt: an offscreen QApplication, then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Orvessa");
    QApplication::setApplicationName("Orvessa");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
