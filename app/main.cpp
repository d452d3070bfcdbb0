// ORVESA: the program's entry point. Everything else lives in the subsystems.
#include <QApplication>

#include "Startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return orv::Startup(app);
}
