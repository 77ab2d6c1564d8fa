// Publisher keys for signed downloads: making a key pair, putting the public key into a download
// description and signing a download index.
#pragma once

#include <string>

#include "core/YString.h"

class YXmlItem;

namespace ypack {

// Reads a download description (plain or zlib-compressed XML); throws std::runtime_error naming
// the file when it cannot be read or holds no element.
void LoadDescription(YXmlItem& description, const YString& descriptionPath);

// Writes the private key to keyPath (readable by the owner alone; an existing file is refused)
// and the public key to keyPath + ".pub", each as hexadecimal text and a line feed.
void GenerateKeys(const YString& keyPath);
// Sets the description's "publickey" to the key in the public key file; the description is
// written back as plain XML.
void PutPublicKey(const YString& descriptionPath, const YString& publicKeyPath);
// Writes the signature of the index's exact bytes to indexPath + ".sig".
void SignIndex(const YString& indexPath, const YString& keyPath);

// The publisher's key file when none is named: "ypack/publisher.key" in the user's configuration
// folder (XDG_CONFIG_HOME, else HOME/.config).
YString DefaultKeyPath();
// The public key of the private key in the key file; a missing file is made first, with a new
// key pair (said on standard error, so that the publisher keeps it safe).
std::string PublisherKey(const YString& keyPath);
// Sets the definition root's "publickey", so that the installed product accepts only updates
// that this key signs; a definition that names another key is refused.
void PutKeyIntoDefinition(YXmlItem& definition, const std::string& publicKey);
// The SHA-256 digest of the file's exact bytes, as an update element's "sha256" gives it.
std::string FileDigest(const YString& path);

} // namespace ypack
