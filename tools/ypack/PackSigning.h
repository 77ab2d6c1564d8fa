// Publisher keys for signed downloads: making a key pair, putting the public key into a download
// description and signing a download index.
#pragma once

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

} // namespace ypack
