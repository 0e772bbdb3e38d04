#pragma once

/// Run by root for a user (through sudo, or with HOME or XDG_CONFIG_HOME naming the user's
/// folders), the tool becomes that user for good before it reads or writes anything, so that
/// every file and folder it makes is theirs and it reaches nothing the user could not reach.
/// The user is the owner of the configuration folder (of the nearest folder above it while
/// it does not exist yet); when that is root's, outside root's own home, the user sudo was
/// run by. Gives false when the tool should change user and cannot.
bool becomeSettingsUser();
