#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace pelm {

// The properties a container keeps for a user control, by name. A value equal
// to its default is not stored, and a missing one reads as its default.
class PropertyBag {
  public:
    template <typename T>
    void write(const QString& name, const T& value, const T& defaultValue) {
        if (value == defaultValue) {
            values_.remove(name);
            return;
        }
        values_.insert(name, QVariant::fromValue(value));
    }

    template <typename T>
    [[nodiscard]] T read(const QString& name, const T& defaultValue) const {
        const auto it = values_.constFind(name);
        if (it == values_.constEnd() || !it->canConvert<T>()) {
            return defaultValue;
        }
        return it->value<T>();
    }

    [[nodiscard]] bool contains(const QString& name) const { return values_.contains(name); }
    [[nodiscard]] QStringList names() const { return values_.keys(); }

  private:
    QVariantMap values_;
};

}  // namespace pelm
