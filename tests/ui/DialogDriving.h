// Playing the user in the editing dialogs: finding a field by its name, typing into fields and grid
// cells, clicking.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "ui/GridEditing.h"

#include <gtest/gtest.h>

template <class T = QLineEdit>
T* Field(QWidget* dialog, const QString& name)
{
    T* field = dialog->findChild<T*>(name);
    EXPECT_NE(field, nullptr) << name.toStdString();
    return field;
}

inline void Type(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClicks(field, text);
}

// Clears a line field and types the text, then leaves the field.
inline void Retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    emit field->editingFinished();
}

inline void Click(QWidget* dialog, const QString& name)
{
    QTest::mouseClick(Field<QAbstractButton>(dialog, name), Qt::LeftButton);
}

// Opens the cell's editor, replaces its text by typing, and commits it with Enter.
inline void TypeInCell(QTableWidget* grid, int row, int column, const QString& text)
{
    grid->setFocus();
    grid->setCurrentCell(row, column);
    if (!grid->item(row, column)) grid->setItem(row, column, new QTableWidgetItem);
    grid->editItem(grid->item(row, column));
    QLineEdit* editor = nullptr;
    for (QLineEdit* candidate : grid->viewport()->findChildren<QLineEdit*>())
        if (candidate->isVisible()) editor = candidate;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the view commits the editor's text on its next turn
}
