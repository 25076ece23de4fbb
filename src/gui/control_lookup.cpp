// Finding controls by their resource id.
#include "gui/control_lookup.h"

#include <QHash>
#include <QPointer>
#include <QVariant>

#include <mutex>

namespace qob {
namespace {

// The ids given with SetControlId, by control. Reading the property back by its name would
// first search every static property of the control's classes, and a running search looks
// controls up many times a second. An entry goes when its control is destroyed; its guard
// keeps it from ever being taken for a new object at the same address.
struct KnownId {
    QPointer<QObject> control;
    int id = 0;
};
std::mutex idsMutex;
QHash<const QObject*, KnownId> knownIds;

} // namespace

void SetControlId(QObject* control, int id) {
    control->setProperty(kControlIdProperty, id);
    bool known = false;
    {
        std::lock_guard lock(idsMutex);
        const auto it = knownIds.constFind(control);
        known = it != knownIds.constEnd() && it->control;
        knownIds.insert(control, {control, id});
    }
    if (!known)
        QObject::connect(control, &QObject::destroyed, [control] {
            std::lock_guard lock(idsMutex);
            knownIds.remove(control);
        });
}

int ControlId(const QObject* control) {
    {
        std::lock_guard lock(idsMutex);
        const auto it = knownIds.constFind(control);
        if (it != knownIds.constEnd() && it->control == control) return it->id;
    }
    // The property set some other way, or none.
    if (!control->dynamicPropertyNames().contains(kControlIdProperty)) return 0;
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
