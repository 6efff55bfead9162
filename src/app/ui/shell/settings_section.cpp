/*
 * Lays out a widget as a column with a bold heading on top, to which a subclass adds its rows.
 */
#include "ui/shell/settings_section.h"

#include "ui/theme/theme.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsSection::SettingsSection(const QString &objectName, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    _rows = new QVBoxLayout(this);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(kSpacing);
    _heading = new QLabel(this);
    _heading->setFont(theme::font(theme::kTitlePx, QFont::Bold));
    _rows->addWidget(_heading);
}

QFormLayout *SettingsSection::makeForm()
{
    // Created without a parent; it gets an owner when the caller adds it to a layout.
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(kSpacing);
    return form;
}
