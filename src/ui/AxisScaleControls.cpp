// The scale controls of one chart axis.
#include "ui/AxisScaleControls.h"

#include "host/GraphTableData.h"
#include "util/Utilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// The widgets have no parent until AddToGrid puts them into a layout, which ShowScaleFields checks
// before showing any of them.
TAxisScaleControls::TAxisScaleControls()
    : Logarithmic(new QCheckBox(QStringLiteral(" Logarithmic"))),
      Scale(new QComboBox),
      Min(new QLineEdit),
      Max(new QLineEdit),
      MinLabel(new QLabel(QStringLiteral("Min:"))),
      MaxLabel(new QLabel(QStringLiteral("Max:")))
{
    // The item order must match the TAxis scale kinds, because the index is stored as TypeOfScale
    // and compared with TAxis::kManual.
    Scale->addItems({QStringLiteral("automatic"), QStringLiteral("fixed"), QStringLiteral("manual")});
    QObject::connect(Scale, &QComboBox::currentIndexChanged, Scale, [this] { ShowScaleFields(); });
    ShowScaleFields();
}

void TAxisScaleControls::AddToGrid(QGridLayout* grid, int row, int column)
{
    grid->addWidget(Logarithmic, row, column);
    grid->addWidget(Scale, row, column + 1);
    grid->addWidget(MinLabel, row, column + 2);
    grid->addWidget(Min, row, column + 3);
    grid->addWidget(MaxLabel, row, column + 4);
    grid->addWidget(Max, row, column + 5);
    // Run again now that the widgets have a parent, so that a manual scale's fields can become
    // visible.
    ShowScaleFields();
}

void TAxisScaleControls::SetObjectNames(const QString& prefix)
{
    Logarithmic->setObjectName(prefix + QStringLiteral("Logarithmic"));
    Scale->setObjectName(prefix + QStringLiteral("Scale"));
    Min->setObjectName(prefix + QStringLiteral("Min"));
    Max->setObjectName(prefix + QStringLiteral("Max"));
}

void TAxisScaleControls::Show(TAxis& axis)
{
    Logarithmic->setChecked(axis.Logarithmic());
    Scale->setCurrentIndex(axis.TypeOfScale());
    // Fifteen significant digits keep nearly the full precision of the double when the bound is
    // read back by Apply.
    Min->setText(QString::number(axis.ScaleMinimum(), 'g', 15));
    Max->setText(QString::number(axis.ScaleMaximum(), 'g', 15));
    ShowScaleFields();
}

void TAxisScaleControls::Apply(TAxis& axis) const
{
    axis.setLogarithmic(Logarithmic->isChecked());
    axis.setTypeOfScale(uint8_t(Scale->currentIndex()));
    // A field without a valid number keeps the current bound: Min empty and Max "50" on an axis of
    // 0..10 gives 0..50.
    const double min = IsValidFloat(Min->text()) ? ToFloat(Min->text()) : axis.ScaleMinimum();
    const double max = IsValidFloat(Max->text()) ? ToFloat(Max->text()) : axis.ScaleMaximum();
    axis.SetScaleMinMax(min, max);
}

void TAxisScaleControls::ShowScaleFields()
{
    const bool manual = Scale->currentIndex() == TAxis::kManual;
    for (QWidget* widget : {static_cast<QWidget*>(Min), static_cast<QWidget*>(Max), static_cast<QWidget*>(MinLabel),
                            static_cast<QWidget*>(MaxLabel)})
        widget->setVisible(manual && widget->parentWidget());  // never as a window of its own
}
