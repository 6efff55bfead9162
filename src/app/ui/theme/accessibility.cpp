/*
 * Gives Qt's accessibility layer a fitting interface for custom-painted widgets.
 * installAccessibleRoles() registers roleFor() as a factory; Qt calls it with an object, and the
 * first class name that matches decides the role. Values and texts are read from the widget's
 * properties at each query, so nothing has to be kept in step.
 */
#include "ui/theme/accessibility.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace {

// A custom control with a "value" property (and "minimum"/"maximum" when it has them)
// reports it through the value interface.
class ValuedWidget : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    ValuedWidget(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the value interface is a second base class at another address than the
        // object itself, and the caller gets only a void pointer to it.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return widget()->property("value"); }
    void setCurrentValue(const QVariant &) override {}  // only the user's input moves it
    QVariant maximumValue() const override { return widget()->property("maximum"); }
    QVariant minimumValue() const override { return widget()->property("minimum"); }
    QVariant minimumStepSize() const override { return 1; }
};

// A line of text is named by what it says, read when asked: it may change many times a
// second.
class TextLineWidget : public QAccessibleWidget {
public:
    explicit TextLineWidget(QWidget *widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text type) const override
    {
        // An accessible name set on the widget wins over its text.
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->property("text").toString();
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface *roleFor(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Null means "not ours", so Qt goes on to its other factories.
    if (!widget)
        return nullptr;
    // Finds declared properties only, not dynamic ones. A SquareControl with a value is thus a
    // slider, and one without is a graphic.
    const bool valued = widget->metaObject()->indexOfProperty("value") >= 0;
    if (widget->inherits("ValueSlider") || widget->inherits("color_tabs::Dial"))
        return new ValuedWidget(widget, QAccessible::Slider);
    if (widget->inherits("SquareControl"))
        return valued ? new ValuedWidget(widget, QAccessible::Slider) : new QAccessibleWidget(widget, QAccessible::Graphic);
    if (widget->inherits("SegmentedTapBar"))
        return new QAccessibleWidget(widget, QAccessible::PageTabList);
    if (widget->inherits("TextLine"))
        return new TextLineWidget(widget);
    if (widget->inherits("TapWidget"))
        return new QAccessibleWidget(widget, QAccessible::Button);
    return nullptr;
}

} // namespace

void installAccessibleRoles()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Qt caches the interface it makes for an object, so this has to run before widgets are first
    // queried.
    QAccessible::installFactory(roleFor);
}
