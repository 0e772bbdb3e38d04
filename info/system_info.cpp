#include "info/about_box.h"
#include "toolkit/app.h"
#include "toolkit/dialogs.h"
#include "toolkit/platform/shell.h"

#include <QByteArray>

#include <algorithm>
#include <array>

namespace info {

namespace {
const QString toolKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString toolValue = QStringLiteral("PATH");
const QString locationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString locationValue = QStringLiteral("MSINFO");
// The tool's name inside the folder of the second lookup, joined with a Linux separator.
const QString toolName = QStringLiteral("/MSINFO32.EXE");

// Read control, query value, set value, create sub-key, enumerate, notify, create link.
constexpr std::uint32_t accessRights = 0x2003F;
constexpr std::uint32_t bufferSize = 1024;

// A 32-bit number's text: its bytes last first, each in hexadecimal, behind "&h".
QString numberText(const QByteArray& bytes)
{
    QString digits;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        digits += QString::number(static_cast<uchar>(bytes.at(i)), 16).toUpper();
    return QStringLiteral("&h") + digits;
}

// Only a full path names the tool: a relative one would name a file of whatever folder the
// viewer runs in, the picture folder among them.
bool fullPath(const QString& path)
{
    return path.startsWith(QLatin1Char('/'));
}
} // namespace

// Any error on the way ends in the one message; a tool named in the first lookup that will
// not start, or is named by a relative path, is not looked for through the second.
void frmAbout::StartSysInfo()
{
    try {
        QString SysInfoPath;
        if (GetKeyValue(tk::HKEY_LOCAL_MACHINE, toolKey, toolValue, SysInfoPath)) {
            if (fullPath(SysInfoPath) && tk::Shell(SysInfoPath))
                return;
        } else if (GetKeyValue(tk::HKEY_LOCAL_MACHINE, locationKey, locationValue, SysInfoPath)
            && fullPath(SysInfoPath) && !tk::Dir(SysInfoPath + toolName).isEmpty()) {
            if (tk::Shell(SysInfoPath + toolName))
                return;
        }
    } catch (const SysInfoError&) {
    }
    tk::MsgBox(QStringLiteral("System Information Is Unavailable At This Time"),
        tk::Buttons::OkOnly, tk::App::Title());
}

bool frmAbout::GetKeyValue(
    tk::RegKey KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal)
{
    tk::RegKey hKey = 0;
    if (tk::RegOpenKeyExA(KeyRoot, KeyName, 0, accessRights, &hKey) != tk::ERROR_SUCCESS) {
        KeyVal.clear();
        return false;
    }
    std::array<char, bufferSize> tmpVal {};
    std::uint32_t KeyValSize = bufferSize;
    std::uint32_t KeyValType = tk::REG_NONE;
    if (tk::RegQueryValueExA(hKey, SubKeyRef, nullptr, &KeyValType, tmpVal.data(), &KeyValSize)
        != tk::ERROR_SUCCESS) {
        KeyVal.clear();
        tk::RegCloseKey(hKey);
        return false;
    }
    const std::uint32_t size = std::min(KeyValSize, bufferSize);
    if (size == 0) {
        tk::RegCloseKey(hKey);
        throw SysInfoError {};
    }
    const QByteArray text(tmpVal.data(), tmpVal.at(size - 1) == '\0' ? size - 1 : size);
    if (KeyValType == tk::REG_SZ)
        KeyVal = QString::fromUtf8(text);
    else if (KeyValType == tk::REG_DWORD)
        KeyVal = numberText(text);
    tk::RegCloseKey(hKey);
    return true;
}

} // namespace info
