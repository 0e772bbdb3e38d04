#include "toolkit/platform/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sodium.h>

namespace tk {

namespace {
const QString protectedFolderKey = QStringLiteral("ProtectedFolder");
const QString accessCodeKey = QStringLiteral("AccessCodeDigest");
const QString supportEmailKey = QStringLiteral("SupportEmail");

QString fileIn(const QString& configFolder)
{
    return configFolder + QStringLiteral("/lumivue/lumivue.conf");
}

// The user's file first, then the system files, as the XDG folders stand at this moment.
std::optional<QString> read(const QString& key)
{
    for (const QString& folder :
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        const QString file = fileIn(folder);
        if (!QFileInfo::exists(file))
            continue;
        const QSettings settings(file, QSettings::IniFormat);
        if (settings.contains(key))
            return settings.value(key).toString();
    }
    return std::nullopt;
}

bool write(const QString& key, const QString& value)
{
    QSettings settings(Settings::fileName(), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    // The access code has few digits: its digest is for its owner's eyes only.
    return settings.status() == QSettings::NoError
        && QFile::setPermissions(settings.fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

bool isDecimalDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

QString Settings::protectedFolder()
{
    return read(protectedFolderKey).value_or(QStringLiteral("d:\\Powerpnt\\View"));
}

// The digest is made from the code's four-digit form; a value that is no whole number from
// 0 to 9999 names no code.
bool Settings::accessCodeMatches(double value)
{
    if (!(value >= 0 && value <= 9999 && std::floor(value) == value))
        return false;
    const std::optional<QString> digest = read(accessCodeKey);
    if (!digest || !sodiumReady())
        return false;
    const QByteArray stored = digest->toLatin1();
    const QByteArray typed
        = QString::number(static_cast<int>(value)).rightJustified(4, QLatin1Char('0')).toLatin1();
    return crypto_pwhash_str_verify(
               stored.constData(), typed.constData(), static_cast<unsigned long long>(typed.size()))
        == 0;
}

QString Settings::supportEmail()
{
    return read(supportEmailKey).value_or(QString());
}

bool Settings::hasAccessCode()
{
    return !read(accessCodeKey).value_or(QString()).isEmpty();
}

QString Settings::fileName()
{
    return fileIn(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

bool Settings::isAccessCode(const QString& text)
{
    return text.size() == 4 && std::all_of(text.cbegin(), text.cend(), isDecimalDigit);
}

bool Settings::setProtectedFolder(const QString& folder)
{
    return !folder.isEmpty() && write(protectedFolderKey, folder);
}

bool Settings::setAccessCode(const QString& code)
{
    if (!isAccessCode(code) || !sodiumReady())
        return false;
    const QByteArray digits = code.toLatin1();
    char digest[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(digest, digits.constData(),
            static_cast<unsigned long long>(digits.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return false;
    return write(accessCodeKey, QString::fromLatin1(digest));
}

bool Settings::setSupportEmail(const QString& address)
{
    return !address.isEmpty() && write(supportEmailKey, address);
}

} // namespace tk
