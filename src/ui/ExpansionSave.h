// Saving an expanded model from the check window, as the desktop program answers it: the save
// dialog, the message boxes, the bundle file with the open model's help file, and the model
// history. The steps themselves are SaveExpansion's (check/ArrayExpansion.h).
#pragma once

#include "check/ArrayExpansion.h"

#include <QString>

#include <functional>

class QWidget;

class TDesktopExpansionSave : public TExpansionSaveEnvironment {
public:
    // A save dialog: title, default extension, filter as "Text|pattern|Text|pattern" and start
    // folder; the chosen file name, empty when cancelled.
    using TSaveDialog = std::function<QString(const QString& title, const QString& defaultExtension,
                                              const QString& filter, const QString& startFolder)>;

    // historyChanged runs after the new bundle joined the model history (the menu shows it).
    TDesktopExpansionSave(QWidget* parent, std::function<void()> historyChanged);

    // Replaces the file dialog (for tests); an empty one restores it.
    void SetSaveDialog(TSaveDialog dialog);

    QString ChooseBundleName(const QString& title, const QString& defaultExtension, const QString& filter,
                             const QString& startFolder) override;
    QString UserDir() override;
    bool AskYesNo(const QString& question) override;
    void ShowError(const QString& message) override;
    void ShowInformation(const QString& message) override;
    [[nodiscard]] QString WriteBundle(const QString& zmdFilename, const QString& mdlFilename) override;
    void AddToModelHistory(const QString& zmdFilename) override;

private:
    QString RealSaveDialog(const QString& title, const QString& defaultExtension, const QString& filter,
                           const QString& startFolder) const;

    QWidget* FParent;
    std::function<void()> FHistoryChanged;
    TSaveDialog FSaveDialog;
};
