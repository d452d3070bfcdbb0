// The program's start-up sequence and its run.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "ProgramHooks.h"

class QApplication;

namespace orv {

class frmMain;

// Runs the start-up, then the event loop; returns the process exit code.
int Startup(QApplication& app);
// The same with the command line as one text; the event loop ends when the exit sequence has run.
int RunProgram(QApplication& app, const QString& commandLine);

// The steps up to the event loop, with the command line as one text. Null when the library check
// ended the program (nothing was created and no setting written).
std::unique_ptr<frmMain> StartProgram(const QString& commandLine);

// The command line as one text: the arguments after the program's name, joined by blanks.
QString CommandLineText(const QStringList& arguments);
// The path named on the command line: blanks around it and one pair of enclosing quotes removed.
QString CommandLinePath(const QString& commandLine);
// What a start file is, by its last three characters in any case: "bmp", "gif" and "jpg" a picture,
// "map" a map, "net" networks; the other picture kinds by their extension (.jpeg, .png, .tif,
// .tiff); anything else a kind the program does not open.
StartFileKind StartFileKindOf(const QString& path);
// The message refusing a start file of another kind: the file and the kinds the program opens.
QString UnknownStartFileMessage(const QString& path);

// Copies the files the user edits from the program folder into an empty user data folder.
void SeedUserDataFolder();

// How long the splash stays up from the library check (tests shorten it).
void SetSplashMs(int ms);

}  // namespace orv
