// The model definition window ("Model definition"): the model's general data above one tab per
// component kind, each listing that kind's components in the model's order with their unit and
// summary. Comment lines are shown as comments. This cut shows the model; editing comes through
// the component dialogs later. A black-box model is shown as a plain panel instead of the tabs.
#pragma once

#include "model/ModelTypes.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class TModel;

class TfrmDefineMod : public QWidget {
    Q_OBJECT

public:
    explicit TfrmDefineMod(QWidget* parent = nullptr);

    // Binds the model (not owned) and shows it.
    void Init(TModel* someModel);
    TModel* Model() const { return FModel; }
    bool IsBlackBox() const { return FIsBlackBox; }
    void SetHelpAvailable(bool available) { FHelpAvailable = available; }
    bool HelpAvailable() const { return FHelpAvailable; }

    // Re-reads the model into the lists and sets the caption.
    void Refresh();
    // The caption: "Black box model", or "Model definition - " + the bundle's file name.
    void ProcessChanges();
    // Selects the component's row on its kind's tab; false when the model has no such component.
    bool GotoComponent(const QString& name);

    QTabWidget* Tabs() const { return FTabs; }
    // The list of a kind (tpStateVar .. tpSpecStat).
    QTableWidget* Grid(TComponentType kind) const;

signals:
    void captionChanged(const QString& caption);

private:
    void ShowGeneralData();
    void FillGrid(TComponentType kind);

    TModel* FModel = nullptr;
    bool FIsBlackBox = false;
    bool FHelpAvailable = false;
    QLineEdit* FName;
    QLineEdit* FVersion;
    QLabel* FDate;
    QLineEdit* FTimeUnit;
    QStackedWidget* FPages;
    QTabWidget* FTabs;
    QWidget* FBlackBoxPanel;
    QLabel* FBlackBoxLabels[4];
    QTableWidget* FGrids[7];
};
