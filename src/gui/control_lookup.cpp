// Finding controls by their resource id.
#include "gui/control_lookup.h"

#include <QVariant>

namespace qob {

void SetControlId(QObject* control, int id) {
    control->setProperty(kControlIdProperty, id);
}

int ControlId(const QObject* control) {
    QVariant v = control->property(kControlIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

QList<QWidget*> FindControls(const QWidget* parent, int id) {
    QList<QWidget*> found;
    if (!parent) return found;
    for (QWidget* w : parent->findChildren<QWidget*>())
        if (ControlId(w) == id) found.append(w);
    return found;
}

QWidget* FindControl(const QWidget* parent, int id) {
    QList<QWidget*> found = FindControls(parent, id);
    return found.isEmpty() ? nullptr : found.front();
}

bool EnableControl(const QWidget* parent, int id, bool on) {
    QList<QWidget*> found = FindControls(parent, id);
    for (QWidget* w : found)
        w->setEnabled(on);
    return !found.isEmpty();
}

} // namespace qob
