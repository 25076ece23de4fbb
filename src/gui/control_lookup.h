// Controls carry their resource id as the dynamic property "qobId"; this finds them again.
#pragma once

#include <QList>
#include <QWidget>

namespace qob {

inline constexpr char kControlIdProperty[] = "qobId";

void SetControlId(QObject* control, int id);
// The id of a control, 0 when it has none.
int ControlId(const QObject* control);

// Every descendant of parent with this id, in creation order (some ids are shared, such as the
// two labels of one id or a button and a check box of one id).
QList<QWidget*> FindControls(const QWidget* parent, int id);

// The first descendant with this id (of the given type), or nullptr.
QWidget* FindControl(const QWidget* parent, int id);
template <class T> T* FindControl(const QWidget* parent, int id) {
    for (QWidget* w : FindControls(parent, id))
        if (T* t = qobject_cast<T*>(w)) return t;
    return nullptr;
}

// Enables or disables a control by id; controls of that id are all switched. Returns false when
// there is none.
bool EnableControl(const QWidget* parent, int id, bool on);

} // namespace qob
