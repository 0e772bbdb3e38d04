#include "toolkit/platform/settings.h"

#include "toolkit/platform/file_name.h"
#include "toolkit/platform/ini_text.h"
#include "toolkit/platform/small_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tk {

namespace {
const QString protectedFolderKey = QStringLiteral("ProtectedFolder");
const QString accessCodeKey = QStringLiteral("AccessCodeDigest");
const QString supportEmailKey = QStringLiteral("SupportEmail");
const QString defaultProtectedFolder = QStringLiteral("d:\\Powerpnt\\View");

QString fileIn(const QString& configFolder)
{
    return configFolder + QStringLiteral("/lumivue/lumivue.conf");
}

// The user's file first, then the system files, as the XDG folders stand at this moment.
QStringList settingsFiles()
{
    QStringList files;
    for (const QString& folder :
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files.append(fileIn(folder));
    return files;
}

std::vector<std::optional<FileStamp>> stampsOf(const QStringList& files)
{
    std::vector<std::optional<FileStamp>> stamps;
    for (const QString& file : files)
        stamps.push_back(stampOf(file));
    return stamps;
}

// The settings as the files held them when last read, and what they were read from.
struct Loaded
{
    QStringList files;
    std::vector<std::optional<FileStamp>> stamps;
    std::map<QString, QString> values;
    QString unreadable;
};

std::optional<Loaded>& cache()
{
    static std::optional<Loaded> loaded;
    return loaded;
}

// Reads the files again only when one of them is not what it was at the last reading.
Loaded& loaded()
{
    const QStringList files = settingsFiles();
    std::vector<std::optional<FileStamp>> stamps = stampsOf(files);
    std::optional<Loaded>& last = cache();
    if (last && last->files == files && last->stamps == stamps)
        return *last;
    Loaded fresh { files, std::move(stamps), {}, {} };
    for (const QString& file : files) {
        const SmallFile read = readSmallFile(file);
        // A file over the limit is no more trusted than one that cannot be read: taking it as
        // absent would unprotect the folder it names.
        const bool unreadable = read.state == SmallFile::State::Unreadable
            || read.state == SmallFile::State::TooLarge;
        if (unreadable && fresh.unreadable.isEmpty())
            fresh.unreadable = file;
        if (read.state != SmallFile::State::Read)
            continue;
        const IniText ini = IniText::lenient(read.bytes);
        for (const QString& key : { protectedFolderKey, accessCodeKey, supportEmailKey }) {
            if (fresh.values.contains(key))
                continue;
            if (const std::optional<QString> value = ini.value(key))
                fresh.values[key] = *value;
        }
    }
    last = std::move(fresh);
    return *last;
}

std::optional<QString> read(const QString& key)
{
    const Loaded& settings = loaded();
    const auto found = settings.values.find(key);
    if (found == settings.values.end())
        return std::nullopt;
    return found->second;
}

// The protected folder as the setting names it, with the folder that name leads to on disk at
// this very moment: it is found again at each check, so that a folder removed and made anew, or
// a link changed, is known by what it is now.
struct ProtectedPlace
{
    QString text;
    std::optional<FileStamp> onDisk;

    static ProtectedPlace now()
    {
        const QString text = Settings::protectedFolder();
        return { text, QDir::isAbsolutePath(text) ? stampOf(text) : std::nullopt };
    }
    bool is(const QString& folder) const
    {
        if (folder == text)
            return true;
        const std::optional<FileStamp> here = onDisk ? stampOf(folder) : std::nullopt;
        return here && here->sameFile(*onDisk);
    }
};

// Writes a new file beside the target and renames it over the target, so that a reader sees
// the old file or the new one and never a part. The new file has the old one's permissions for
// its owner (a new one is read-write) and none for anyone else, and keeps the old one's group
// where it may.
bool replaceFile(const QString& target, const QByteArray& bytes)
{
    struct stat old
    {
    };
    const bool existed = stat(QFile::encodeName(target).constData(), &old) == 0;
    QByteArray temporary = QFile::encodeName(target + QStringLiteral(".XXXXXX"));
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    if (existed && old.st_gid != getegid())
        (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    const mode_t mode = existed ? old.st_mode & S_IRWXU : S_IRUSR | S_IWUSR;
    bool written = fchmod(fd, mode) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (written && rename(temporary.constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    unlink(temporary.constData());
    return false;
}

// Holds the folder of the user's settings file locked for as long as it lives, so that two
// writers never both read the file before either has written it.
class FolderLock
{
public:
    explicit FolderLock(const QString& folder)
        : m_fd(QDir().mkpath(folder)
                ? open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                : -1)
    {
        while (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(m_fd);
                m_fd = -1;
            }
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// A file of anyone else is never written: a link of the user's would otherwise lead a tool run
// by root for them onto any file that reads as settings.
bool ownedByWriter(const QString& target)
{
    struct stat info
    {
    };
    if (stat(QFile::encodeName(target).constData(), &info) != 0)
        return errno == ENOENT;
    return info.st_uid == geteuid();
}

Settings::Written write(const QString& key, const QString& value)
{
    using Written = Settings::Written;
    const QFileInfo named(Settings::fileName());
    const FolderLock lock(named.absolutePath());
    if (!lock.held())
        return Written::Failed;
    // A link is written through, onto the regular file it names; nothing else is replaced.
    const QString target = named.isSymLink() ? named.canonicalFilePath() : named.filePath();
    if (target.isEmpty() || (QFileInfo(target).exists() && !QFileInfo(target).isFile()))
        return Written::NotAFile;
    if (!ownedByWriter(target))
        return Written::NotOwned;
    const SmallFile current = readSmallFile(target);
    if (current.state == SmallFile::State::Unreadable)
        return Written::Unreadable;
    if (current.state == SmallFile::State::TooLarge)
        return Written::TooLarge;
    std::optional<IniText> ini = IniText::strict(current.bytes);
    if (!ini)
        return Written::Unparsable;
    if (!ini->setValue(key, value))
        return Written::BadValue;
    const QByteArray bytes = ini->bytes();
    if (bytes.size() > smallFileLimit)
        return Written::WouldBeTooLarge;
    const bool replaced = replaceFile(target, bytes);
    cache().reset();
    return replaced ? Written::Done : Written::Failed;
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
    return read(protectedFolderKey).value_or(defaultProtectedFolder);
}

bool Settings::isProtectedFolder(const QString& folder)
{
    return !unreadableFile().isEmpty() || ProtectedPlace::now().is(folder);
}

bool Settings::isInProtectedFolder(const QString& folder)
{
    if (!unreadableFile().isEmpty())
        return true;
    const ProtectedPlace place = ProtectedPlace::now();
    const QString path = absoluteFileName(folder);
    for (const QString& named : { path, canonicalFileName(path) }) {
        for (QString dir = named; !dir.isEmpty(); dir = folderOf(dir)) {
            if (place.is(dir))
                return true;
            if (dir == QLatin1String("/"))
                break;
        }
    }
    return false;
}

// The digest is made from the code's four-digit form; a value that is no whole number from
// 0 to 9999 names no code.
bool Settings::accessCodeMatches(double value)
{
    if (!(value >= 0 && value <= 9999 && std::floor(value) == value))
        return false;
    const std::optional<QString> digest = read(accessCodeKey);
    if (!unreadableFile().isEmpty() || !digest || !sodiumReady())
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
    const QString address = read(supportEmailKey).value_or(QString());
    return address.isEmpty() ? QStringLiteral(LUMIVUE_SUPPORT_EMAIL) : address;
}

bool Settings::hasAccessCode()
{
    return !read(accessCodeKey).value_or(QString()).isEmpty();
}

QString Settings::unreadableFile()
{
    return loaded().unreadable;
}

QString Settings::fileName()
{
    return fileIn(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

bool Settings::isAccessCode(const QString& text)
{
    return text.size() == 4 && std::all_of(text.cbegin(), text.cend(), isDecimalDigit);
}

Settings::Written Settings::setProtectedFolder(const QString& folder)
{
    return folder.isEmpty() ? Written::BadValue : write(protectedFolderKey, folder);
}

Settings::Written Settings::setAccessCode(const QString& code)
{
    if (!isAccessCode(code) || !sodiumReady())
        return Written::BadValue;
    const QByteArray digits = code.toLatin1();
    char digest[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(digest, digits.constData(),
            static_cast<unsigned long long>(digits.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return Written::Failed;
    return write(accessCodeKey, QString::fromLatin1(digest));
}

Settings::Written Settings::setSupportEmail(const QString& address)
{
    return address.isEmpty() ? Written::BadValue : write(supportEmailKey, address);
}

} // namespace tk
