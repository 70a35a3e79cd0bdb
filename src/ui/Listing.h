// The listing window: shows the HTML listing of the model or of the experiment, follows its links to
// the definition windows, finds text in it and prints it through the print dialog. A frozen window
// (after the model or experiment changed under it) keeps its content until it is initialised again.
#pragma once

#include <QWidget>

#include <functional>

class QTextBrowser;
class QUrl;
class TExperiment;
class TModel;
class TModelRights;

class TfrmListing : public QWidget {
    Q_OBJECT

public:
    enum TTag { tagModelListing = 102, tagExperimentListing = 5 };
    // Shows a component in a definition window: for a model the section is empty; for an experiment
    // it is the link's part before "#" (GENERAL, STATEVAR, PARAMETER, TABULAR, RUNCONTROL, OUTPUT).
    using TNavigator = std::function<void(const QString& section, const QString& name)>;
    // Tells the user something (the "not found" information); replaceable for tests.
    using TInform = std::function<void(const QString& text)>;

    explicit TfrmListing(QWidget* parent = nullptr);

    // Binds the window to a model (with the user's rights; none: all rights) or an experiment (with
    // its model bundle's file name, for the model picture), unfreezes it and lists.
    void InitModel(const TModel* model, const TModelRights* rights, TNavigator navigator);
    void InitExperiment(const TExperiment* experiment, const QString& modelBundle, TNavigator navigator);
    // Lists again, unless frozen.
    void ProcessChanges();
    void Freeze();

    int Tag() const { return FExperiment ? tagExperimentListing : tagModelListing; }
    bool Frozen() const { return FFrozen; }
    QString Html() const { return FHtml; }
    QTextBrowser* Browser() const { return FBrowser; }
    void SetInform(TInform inform) { FInform = std::move(inform); }

    // Finds text downwards from the cursor; false (and the information box) when there is no further
    // occurrence.
    bool FindNext(const QString& text, bool matchCase);
    void OpenPrintDialog();

public slots:
    void LinkClicked(const QUrl& link);

signals:
    void captionChanged(const QString& caption);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString BaseCaption() const;
    void Regenerate();
    void AskAndFind();

    const TModel* FModel = nullptr;
    const TModelRights* FRights = nullptr;
    const TExperiment* FExperiment = nullptr;
    QString FModelBundle;
    TNavigator FNavigator;
    TInform FInform;
    bool FFrozen = false;
    QString FHtml;
    QTextBrowser* FBrowser;
};
