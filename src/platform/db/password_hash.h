#pragma once
// Passwords are never stored or compared in the clear: _sysuser.psword holds an Argon2id
// hash string (libsodium's crypto_pwhash_str format, salt and limits included).
#include <QString>

namespace quorin {

// The Argon2id hash string of the password (a fresh random salt each call).
// Throws std::runtime_error when the hash cannot be computed (out of memory).
QString hashPassword(const QString& password);

// True when the password matches the stored hash. An empty (or NULL, read as empty) stored
// value stands for the empty password and accepts only the empty password. A stored value
// that is not a hash string never matches.
bool verifyPassword(const QString& password, const QString& storedHash);

}  // namespace quorin
