#pragma once
// Widgets of a page by their objectName, as the language files name them.
// Pages keep their widgets private; tests reach them the way a language
// file does. A missing widget is a test failure, not a null to crash on.

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <stdexcept>

namespace zyl::testsupport {

template <class T>
T& child(const QObject& parent, const QString& name)
{
    T* found = parent.findChild<T*>(name);
    if (!found)
        throw std::logic_error("no child " + name.toStdString() + " of type "
                               + T::staticMetaObject.className() + " under "
                               + parent.objectName().toStdString());
    return *found;
}

template <class T>
T& child(const QObject& parent, const char* name)
{
    return child<T>(parent, QString::fromLatin1(name));
}

} // namespace zyl::testsupport
