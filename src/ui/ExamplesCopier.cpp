// The example copier.
#include "ui/ExamplesCopier.h"

#include "ui/HelpButton.h"
#include "ui/MessageBoxes.h"
#include "workspace/RootContainer.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The examples folder is kept as an absolute path, so the item texts joined to it in btnCopyClick
// give full source paths whatever the current folder is later.
TfrmExamplesCopier::TfrmExamplesCopier(const QString& examplesDir, QWidget* parent)
    : QDialog(parent),
      FExamplesDir(QDir(examplesDir).absolutePath()),
      FTree(new QTreeWidget(this)),
      FDestination(new QLineEdit(this)),
      FWhenExists(new QButtonGroup(this)),
      FStatus(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Copy example models"));
    FTree->setHeaderHidden(true);
    FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The tree has one top-level item, the examples folder, with one child per entry directly in
    // it, folders first and then by name; deeper files aren't listed, and a selected folder is
    // copied with everything below it.
    auto* root = new QTreeWidgetItem(FTree, {FExamplesDir});
    const QFileInfoList entries =
        QDir(FExamplesDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsFirst);
    for (const QFileInfo& entry : entries) new QTreeWidgetItem(root, {entry.fileName()});
    root->setExpanded(true);

    FDestination->setObjectName(QStringLiteral("edtDestination"));
    // A new user's models go to the user folder unless another one is chosen.
    FDestination->setText(RootContainer().UserDir());
    auto* browse = new QPushButton(QStringLiteral("&Browse"), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString start = FDestination->text().isEmpty() ? RootContainer().UserDir() : FDestination->text();
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Destination"), start);
        if (!chosen.isEmpty()) FDestination->setText(chosen);
        // The current folder is set to the user folder after the folder dialog, whether or not a
        // folder was chosen.
        QDir::setCurrent(RootContainer().UserDir());
    });

    auto* existsBox = new QGroupBox(QStringLiteral("When file exists"), this);
    auto* existsLayout = new QHBoxLayout(existsBox);
    const char* captions[] = {"&Skip", "&Prompt", "&Overwrite"};
    // The ids 0, 1 and 2 equal weSkip, wePrompt and weOverwrite, so checkedId() and button(choice)
    // convert directly between the radio buttons and TWhenExists.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(captions[i]), existsBox);
        FWhenExists->addButton(button, i);
        existsLayout->addWidget(button);
    }
    FWhenExists->button(wePrompt)->setChecked(true);

    auto* copy = new QPushButton(QStringLiteral("&Copy selected items"), this);
    copy->setObjectName(QStringLiteral("btnCopy"));
    connect(copy, &QPushButton::clicked, this, &TfrmExamplesCopier::btnCopyClick);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* done = buttons->addButton(QStringLiteral("&Done"), QDialogButtonBox::AcceptRole);
    done->setAutoDefault(false);
    // Copy is the default button and Done is not auto-default, so Enter starts a copy instead of
    // closing the dialog.
    copy->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    AddHelpButton(buttons, this, QStringLiteral("ExamplesCopier.html"));

    auto* destination = new QHBoxLayout;
    auto* destinationLabel = new QLabel(QStringLiteral("Destination folder:"), this);
    destinationLabel->setBuddy(FDestination);
    destination->addWidget(destinationLabel);
    destination->addWidget(FDestination, 1);
    destination->addWidget(browse);
    auto* actions = new QHBoxLayout;
    actions->addWidget(copy);
    actions->addStretch();
    actions->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select the examples to copy (none selected: all of them)"), this));
    layout->addWidget(FTree, 1);
    layout->addLayout(destination);
    layout->addWidget(existsBox);
    layout->addLayout(actions);
    layout->addWidget(FStatus);
    resize(620, 460);
}

void TfrmExamplesCopier::SetWhenExists(TWhenExists choice)
{
    // Checks the radio button whose id is choice; the ids given in the constructor match
    // TWhenExists.
    FWhenExists->button(choice)->setChecked(true);
}

QString TfrmExamplesCopier::StatusText() const
{
    return FStatus->text();
}

void TfrmExamplesCopier::btnCopyClick()
{
    // Cleared first, so CopiedBundles reports only this copy, even when it stops early or never
    // starts.
    FCopiedBundles.clear();
    QString destination = FDestination->text().trimmed();
    if (destination.isEmpty()) {
        ShowErrorBox(this, QStringLiteral("Please select a destination"));
        return;
    }
    // The trailing slash lets targets be built by plain joining: "C:/Models" becomes "C:/Models/",
    // and the file "run/a.zmd" inside the item "Lake" goes to "C:/Models/Lake/run/a.zmd".
    if (!destination.endsWith(u'/')) destination += u'/';

    QTreeWidgetItem* root = FTree->topLevelItem(0);
    QStringList items;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->isSelected()) items << root->child(i)->text(0);
    // When children are selected, a selected root only brings up a notice; the root never widens
    // the selection.
    if (!items.isEmpty() && root->isSelected())
        ShowInformationBox(this, QStringLiteral("Root selection ignored when expanded"));
    if (items.isEmpty())  // none selected: all of them, as the dialog says
        for (int i = 0; i < root->childCount(); ++i) items << root->child(i)->text(0);

    const int whenExists = FWhenExists->checkedId();
    for (const QString& item : items) {
        const QString source = FExamplesDir + u'/' + item;
        if (QFileInfo(source).isDir()) {
            // Every file below a selected folder, at any depth, is collected and sorted by path,
            // so the order of copying, and with it the order of CopiedBundles, doesn't depend on
            // the iterator's order.
            QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
            QStringList paths;
            while (files.hasNext()) paths << files.next();
            paths.sort();
            // A false from CopyOne (Cancel, or a failed copy) ends the whole copy at once: later
            // files aren't copied, the status isn't set to "Done" and the bundles copied so far
            // don't join the model history.
            for (const QString& path : paths)
                if (!CopyOne(path, destination + item + u'/' + QDir(source).relativeFilePath(path), whenExists)) return;
        } else if (!CopyOne(source, destination + item, whenExists)) {
            return;
        }
    }
    // The bundles are walked in reverse order of copying, so the first bundle copied is the last
    // one added to the history.
    for (auto bundle = FCopiedBundles.crbegin(); bundle != FCopiedBundles.crend(); ++bundle)
        RootContainer().AddToModelHistory(*bundle);
    FStatus->setText(QStringLiteral("Done"));
}

bool TfrmExamplesCopier::CopyOne(const QString& source, const QString& target, int whenExists)
{
    // The status shows the target in progress and keeps showing it if the copy stops on this file.
    FStatus->setText(target);
    // With weOverwrite, or after Yes to the prompt, an existing target falls through to be
    // replaced; with weSkip or No it counts as done and copying goes on.
    if (QFileInfo::exists(target)) {
        if (whenExists == weSkip) return true;
        if (whenExists == wePrompt) {
            const auto answer = AskQuestion(this, QStringLiteral("File\r\n") + target + QStringLiteral("\r\nalready exists. Overwrite?"),
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (answer == QMessageBox::Cancel) return false;
            if (answer != QMessageBox::Yes) return true;
        }
    }
    // Creates the target's folders, such as "Lake/run/" below the destination, before copying into
    // them.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile existing(target);
    QFile file(source);
    // QFile::copy doesn't replace an existing file, so the old one is removed first; the error
    // shown comes from the removal if that failed, otherwise from the copy.
    if ((existing.exists() && !existing.remove()) || !file.copy(target)) {
        const QString reason = existing.error() != QFileDevice::NoError ? existing.errorString() : file.errorString();
        ShowErrorBox(this, QStringLiteral("Error copying to\r\n") + target + QStringLiteral("\r\n") + reason);
        return false;
    }
    // The copy gets owner read-write and group and other read-only permissions, whatever
    // permissions the source had.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Only targets ending in ".zmd" count as bundles; they join the model history only after the
    // whole copy succeeded.
    if (target.endsWith(QLatin1String(".zmd"))) FCopiedBundles << target;
    return true;
}
