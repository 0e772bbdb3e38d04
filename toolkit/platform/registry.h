#pragma once

#include <QString>

#include <cstdint>

namespace tk {

/// A registry key handle: a predefined root or a key opened with RegOpenKeyExA.
using RegKey = std::uint32_t;
/// A status code of the registry operations, as the platform's registry gives them.
using RegStatus = std::int32_t;

/// The local-machine root. It reads the machine registry file: `lumivue/machine.reg` in the
/// first folder of XDG_CONFIG_DIRS (default /etc/xdg) that holds one, in REGEDIT4 text form.
inline constexpr RegKey HKEY_LOCAL_MACHINE = 0x80000002u;

inline constexpr RegStatus ERROR_SUCCESS = 0;
inline constexpr RegStatus ERROR_FILE_NOT_FOUND = 2;
inline constexpr RegStatus ERROR_INVALID_HANDLE = 6;
inline constexpr RegStatus ERROR_INVALID_PARAMETER = 87;
inline constexpr RegStatus ERROR_MORE_DATA = 234;

inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

/// Opens the key at path `subKey` (backslash-separated, letter case ignored) below `root`, a
/// predefined root or an open key. `options` must be 0. Every access asked for is granted:
/// the registry is only ever read. Gives ERROR_FILE_NOT_FOUND for a missing key or a missing
/// registry file, ERROR_INVALID_HANDLE for an unknown root.
RegStatus RegOpenKeyExA(
    RegKey root, const QString& subKey, std::uint32_t options, std::uint32_t access, RegKey* key);

/// Reads the value `valueName` (letter case ignored; empty names the key's default value) of
/// an open key: its type into `type` and its bytes into `data`, `*size` bytes at most. On
/// entry `*size` is the buffer's size, on return the value's size in bytes, also when the
/// buffer is too small (ERROR_MORE_DATA, `data` untouched). A null `data` asks for the size
/// only. `type` may be null. A text value counts its terminating NUL when stored with one.
RegStatus RegQueryValueExA(RegKey key, const QString& valueName, std::uint32_t* reserved,
    std::uint32_t* type, char* data, std::uint32_t* size);

/// Closes an open key. Closing a predefined root does nothing and succeeds.
RegStatus RegCloseKey(RegKey key);

/// The number of keys opened and not yet closed.
int openRegistryKeys();

} // namespace tk
