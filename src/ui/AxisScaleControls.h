// The controls that choose the scale of one chart axis: logarithmic or not, the kind of scale
// ("automatic", "fixed", "manual", in TAxis order) and, for a manual scale, its minimum and
// maximum. The output definition dialog and the graph layout dialog both use them, so an axis is
// set the same way in both.
#pragma once

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QString;
class TAxis;

class TAxisScaleControls {
public:
    TAxisScaleControls();
    TAxisScaleControls(const TAxisScaleControls&) = delete;
    TAxisScaleControls& operator=(const TAxisScaleControls&) = delete;

    // Puts the controls into a row of the grid from the column on: box, list, "Min:", field,
    // "Max:", field.
    void AddToGrid(QGridLayout* grid, int row, int column);
    // Shows the axis; its range is read, which computes an automatic one.
    void Show(TAxis& axis);
    // Sets the axis as shown. A field without a valid number keeps the axis's current value.
    void Apply(TAxis& axis) const;
    void SetObjectNames(const QString& prefix);

    QCheckBox* Logarithmic;
    QComboBox* Scale;
    QLineEdit* Min;
    QLineEdit* Max;
    QLabel* MinLabel;
    QLabel* MaxLabel;

private:
    // "Min:" and "Max:" are shown only for a manual scale.
    void ShowScaleFields();
};
