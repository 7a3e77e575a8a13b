/*
 * Hashes and checks passwords with libsodium's Argon2id string API at the interactive limits,
 * initialising the library once before either call. The stored string carries its salt and limits,
 * so verifying needs nothing but that string.
 */
#include "platform/db/password_hash.h"

#include <sodium.h>

#include <stdexcept>

namespace quorin {
namespace {

void ensureSodium() {
  // sodium_init is safe to call repeatedly; it returns 1 once already initialised.
  static const int rc = sodium_init();
  if (rc < 0) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

QString hashPassword(const QString& password) {
  ensureSodium();
  const QByteArray utf8 = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("the password hash could not be computed (out of memory)");
  }
  // The hash string is ASCII, so reading it as Latin-1 keeps it unchanged.
  return QString::fromLatin1(out);
}

bool verifyPassword(const QString& password, const QString& storedHash) {
  if (storedHash.isEmpty()) return password.isEmpty();
  ensureSodium();
  const QByteArray hash = storedHash.toLatin1();
  // crypto_pwhash_str_verify needs a NUL-terminated string of at most STRBYTES - 1 chars.
  if (hash.size() >= crypto_pwhash_STRBYTES || !hash.startsWith("$argon2")) return false;
  const QByteArray utf8 = password.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                  static_cast<unsigned long long>(utf8.size())) == 0;
}

}  // namespace quorin
