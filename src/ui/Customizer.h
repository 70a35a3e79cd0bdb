// The customizer ("Customize model"): edits a customised model on five pages: general data, model
// rights, run options, categories and presentation. Closing it copies the edited texts back into
// the customised model; the main window then saves it and reads the rights again. From here the
// customised model can also be installed into another folder for its target group.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TCustomModel;
class TCustomCategory;

class TfrmCustoms : public QDialog {
    Q_OBJECT

public:
    // Asks for a category name (the category name dialog); empty when cancelled.
    using TNameAsker = std::function<QString(const QString& proposal)>;

    explicit TfrmCustoms(TCustomModel& custom, QWidget* parent = nullptr);

    void SetNameAsker(TNameAsker asker) { FAskName = std::move(asker); }

    QTabWidget* Pages() const { return FPages; }
    // General
    QLineEdit* CustomNameField() const { return FCustomName; }
    QLineEdit* TargetGroupField() const { return FTargetGroup; }
    // Model rights
    QRadioButton* DefaultRightsButton() const { return FDefaultRights; }
    QRadioButton* GroupRightsButton() const { return FGroupRights; }
    QTableWidget* RightsGrid() const { return FRightsGrid; }
    // Double-click on a rights cell (row, right or the "per component" column).
    void ToggleRight(int row, int column);
    // The "Change..." of a group row.
    void ChangeComponents(int row);
    // Run options
    QLineEdit* RunField(int i) const { return FRunFields[i]; }
    QTableWidget* DriverGrid() const { return FDriverGrid; }
    void ToggleDriver(int row);
    QComboBox* DefaultMethod() const { return FDefaultMethod; }
    QComboBox* DefaultVariable(int i) const { return FDefaultVars[i]; }
    // Categories
    QListWidget* CategoryList() const { return FCategoryList; }
    QCheckBox* IncludeAllBox() const { return FIncludeAll; }
    QTableWidget* ComponentGrid() const { return FComponentGrid; }
    QListWidget* CategoryComponents() const { return FCategoryComponents; }
    QCheckBox* OnlyUncategorizedBox() const { return FOnlyUncategorized; }
    QCheckBox* AvailableBox() const { return FAvailable; }
    QPushButton* KindButton(int i) const { return FKindButtons[i]; }
    void AddToCategory();
    void RemoveFromCategory();
    void NewCategory();
    void RenameCategory();
    void DeleteCategory();
    void CopyCategory();
    // Presentation
    QComboBox* PresentationCategory() const { return FPresentationCategory; }
    QTableWidget* PresentationGrid() const { return FPresentationGrid; }

    // Copies the edited texts back into the customised model ("Close").
    void CopyBack();
    void done(int result) override;

private:
    QWidget* GeneralPage();
    QWidget* RightsPage();
    QWidget* RunOptionsPage();
    QWidget* CategoriesPage();
    QWidget* PresentationPage();
    void ShowRights();
    void ShowDrivers();
    void FillDefaultMethods();
    void ShowCategories(const QString& select = QString());
    void ShowComponents();
    void ShowCategoryComponents();
    void ShowPresentation();
    TCustomCategory* SelectedCategory() const;
    int GroupOfRow(int row) const;
    void NotationChanged();

    TCustomModel& FCustom;
    TNameAsker FAskName;
    QTabWidget* FPages;
    QLineEdit* FCustomName;
    QLineEdit* FTargetGroup;
    QPlainTextEdit* FComment;
    QRadioButton* FDefaultRights;
    QRadioButton* FGroupRights;
    QTableWidget* FRightsGrid;
    QLineEdit* FRunFields[6];
    QTableWidget* FDriverGrid;
    QComboBox* FDefaultMethod;
    QComboBox* FDefaultVars[6];
    QListWidget* FCategoryList;
    QCheckBox* FIncludeAll;
    QTableWidget* FComponentGrid;
    QListWidget* FCategoryComponents;
    QCheckBox* FOnlyUncategorized;
    QCheckBox* FAvailable;
    QPushButton* FKindButtons[6];
    QComboBox* FPresentationCategory = nullptr;
    QComboBox* FCategoryNotation;
    QComboBox* FModelNotation;
    QTableWidget* FPresentationGrid;
    bool FFilling = false;
};
