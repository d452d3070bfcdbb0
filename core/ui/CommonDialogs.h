// The common dialogs every window uses: open and save a file, pick a colour, the label font and a folder.
// Each blocks until the user closes it; a cancel gives empty text, the initial colour or no change.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QDialog;
class QFont;
class QWidget;

namespace orv {

QString OpenFileDialog(QWidget* owner, const QString& initialFile, const QString& filterName,
                       const QString& filterPattern, const QString& title, const QString& defaultExtension);
// Asks before an existing file is chosen. A name without a folder, or one beside the program, is
// proposed in the user's folder (see ProposedSaveName).
QString SaveFileDialog(QWidget* owner, const QString& initialFile, const QString& filterName,
                       const QString& filterPattern, const QString& title, const QString& defaultExtension);

// Where a save starts from `initialFile`: a name with a folder of the user's stays as it is; a name
// without a folder, or one in the program folder, goes into the user's folder: that of the networks
// file in use when it is the user's own, else the home folder. Never the root or the program folder.
QString ProposedSaveName(const QString& initialFile);

// Colours are 0x00BBGGRR (red in the low byte).
uint32_t PickColor(QWidget* owner, uint32_t initial);
// The custom colours offered by every colour dialog of the run.
extern std::array<uint32_t, 16> CustomColors;

// Edits DrawFontName, DrawFontSize, DrawFontBold and DrawFontItalic; a cancel changes nothing.
void PickFont(QWidget* owner);
// What an OK of the font dialog writes into the label font settings.
void ApplyChosenFont(const QFont& chosen, int32_t pixelsPerInch);
// Font height in pixels for a size in points and back, rounded as the font dialog does.
int32_t FontHeightFromPoints(int32_t points, int32_t pixelsPerInch);
int32_t PointsFromFontHeight(int32_t height, int32_t pixelsPerInch);
// a * b / c rounded half away from zero; 0 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

QString BrowseFolder(QWidget* owner, const QString& title, int16_t flags);

// The common dialogs in the program's window registry, each as a typical caller opens it.
void RegisterCommonDialogWindows();

// How a dialog is run: by default it is executed modally. Tests install their own runner, which
// may fill in the dialog and returns its result (QDialog::Accepted or Rejected).
using DialogRunner = std::function<int(QDialog& dialog)>;
void SetDialogRunner(DialogRunner runner);

}  // namespace orv
