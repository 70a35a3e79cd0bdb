// The search window: finds a text in the model, in the experiment's inputs or in its output
// selection, lists the hits in a grid that the type buttons filter, and jumps to the component of a
// hit in the definition window. One window per mode; a frozen window keeps its hits but cannot jump.
#pragma once

#include "reporting/ModelSearch.h"

#include <QWidget>

#include <functional>
#include <map>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TExperiment;
class TModel;
class TModelRights;

class TfrmSearch : public QWidget {
    Q_OBJECT

public:
    enum TMode { ModelSearch, ExpInputSearch, ExpOutputSearch };
    enum TTag { tagModelSearch = 103, tagExpInputSearch = 6, tagExpOutputSearch = 7 };
    // Shows a hit's component: for the model search the section is empty; otherwise it is the
    // experiment window's section (GENERAL, STATEVAR, PARAMETER, TABULAR, RUNCONTROL, OUTPUT).
    using TNavigator = std::function<void(const QString& section, const QString& name)>;

    explicit TfrmSearch(QWidget* parent = nullptr);

    // rights: what the user may see; none: everything.
    void InitModel(const TModel* model, const TModelRights* rights, TNavigator navigator);
    void InitExpInput(const TExperiment* experiment, TNavigator navigator);
    void InitExpOutput(const TExperiment* experiment, TNavigator navigator);
    void ProcessChanges();
    void Freeze();

    TMode Mode() const { return FMode; }
    int Tag() const;
    bool Frozen() const { return FFrozen; }
    QLineEdit* SearchText() const { return FText; }
    QTableWidget* Grid() const { return FGrid; }
    QToolButton* TypeButton(const QString& type) const { return FTypeButtons.at(type); }
    QCheckBox* Option(const QString& name) const;
    QPushButton* GoButton() const { return FGo; }

public slots:
    void Search();
    void GoToSelected();

signals:
    void captionChanged(const QString& caption);

private:
    void Init(TMode mode, TNavigator navigator);
    TSearchOptions Options() const;
    void FillGrid();
    void UpdateEnabling();
    QString Caption() const;

    TMode FMode = ModelSearch;
    const TModel* FModel = nullptr;
    const TModelRights* FRights = nullptr;
    const TExperiment* FExperiment = nullptr;
    TNavigator FNavigator;
    bool FFrozen = false;
    QList<TSearchHit> FHits;
    QList<int> FShownHits;  // grid row -> hit

    QLineEdit* FText;
    QCheckBox *FName, *FDescription, *FUnit, *FFormulas, *FValues, *FOther, *FWholeWords;
    std::map<QString, QToolButton*> FTypeButtons;
    QTableWidget* FGrid;
    QPushButton* FGo;
};
