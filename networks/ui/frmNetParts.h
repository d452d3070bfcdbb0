// What the networks properties window's files share: filling boxes, buttons and lists so that
// their change handling runs, and reading a box's number.
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QString>
#include <optional>

#include "Settings.h"
#include "Utilities.h"

namespace orv::netwindow {

// Singles are shown with the digits they hold.
inline QString SingleText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 7);
}

// Code that fills a box runs the box's change handling, also when the text stays the same.
inline void Put(QLineEdit* box, const QString& text) {
    if (box->text() == text.trimmed()) {
        box->setSelection(0, static_cast<int>(box->text().size()));
        emit box->textChanged(box->text());
    } else {
        SetTextSelected(text, box);
    }
}
inline void PutNumber(QLineEdit* box, double value) {
    Put(box, SingleText(value));
}
inline void Choose(QAbstractButton* b) {
    if (!b) return;
    if (b->isChecked())
        emit b->toggled(true);
    else
        b->setChecked(true);
}
inline void SetCheck(QAbstractButton* b, bool on) {
    if (b->isChecked() == on)
        emit b->toggled(on);
    else
        b->setChecked(on);
}
inline void SelectRow(QListWidget* list, int row) {
    if (list->currentRow() == row)
        emit list->currentRowChanged(row);
    else
        list->setCurrentRow(row);
}
inline QLineEdit* Box(const QString& tip = QString()) {
    auto* b = new QLineEdit(QStringLiteral("-"));
    b->setToolTip(tip);
    return b;
}
inline std::optional<double> BoxNumber(QLineEdit* box) {
    return LocaleNumber(box->text().trimmed());
}

}  // namespace orv::netwindow
