#pragma once
// The workstation's own key store: string values under the key
// "Velmaquorin.ini", group "General" (one section "[%General]" in the file;
// values an earlier version left under "general", or in a second such
// section, are read too). On Linux QSettings keeps it as an INI file in the
// user's configuration folder; on Windows it is the registry key of the
// current user. Value names are matched without regard to case.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

namespace settings {

class KeyStore {
public:
    /// The workstation's store (QSettings native format, user scope).
    KeyStore();
    /// A store kept in the given INI file (tests, tools, "serveurs.ini"),
    /// its values in the given group ("General" when none is given).
    explicit KeyStore(const QString &iniFile, const QString &group = QString());
    ~KeyStore();
    KeyStore(const KeyStore &) = delete;
    KeyStore &operator=(const KeyStore &) = delete;

    /// The stored text of a value, found without regard to case; nothing when absent.
    std::optional<QString> read(const QString &name) const;
    QString readString(const QString &name, const QString &def = QString()) const;
    /// Decimal integer; the default when absent or unreadable.
    qint64 readInteger(const QString &name, qint64 def) const;
    /// "0" is false, any other integer true; the default when absent or unreadable.
    bool readBool(const QString &name, bool def) const;

    /// Writes under exactly this name, replacing a value whose name differs only by case.
    void write(const QString &name, const QString &value);
    void writeInteger(const QString &name, qint64 value);
    void writeBool(const QString &name, bool value);
    void remove(const QString &name);

    /// Names of the stored values, as stored.
    QStringList names() const;
    /// Writes pending changes to permanent storage; false on error.
    bool sync();
    /// Where the values are kept (file path or registry path).
    QString location() const;

private:
    /// The groups read: the values' group, and for "General" the spelling
    /// earlier versions wrote ("general").
    QStringList groupes() const;
    /// The full key (group and name as stored) of a name, empty when absent.
    QString storedName(const QString &name) const;
    const QString m_groupe;   // the group of the values
    std::unique_ptr<QSettings> m_settings;
};

} // namespace settings
