// The online preset exchange: receives the presets a server holds for a family, merges those not
// seen yet into the family's file, and sends the user's own named presets that never took part.
#pragma once

#include <cstdint>

#include "core/YString.h"

class YControl;
class YStream;
class YXmlItem;

namespace YPresetExchange {

// A receive reply: a zlib-compressed or plain XML document, read under the XML and inflating caps.
void ReadReply(YStream& body, YXmlItem& reply);
// Drops every received preset whose "ExchangeIndex" (-1 when absent) is below the local index;
// maxIndex becomes the largest index seen, at least 0. False, with nothing dropped, when a received
// preset has no "name".
bool FilterReply(YXmlItem& reply, int32_t localIndex, int32_t& maxIndex);
// A copy of the local document reduced to the presets it may share: never exchanged, named, and not
// named like a default ("preset" in any case), each without any "SampleFilePath". Gives how many.
// A local preset without "name" throws the required-attribute error.
int32_t MakeSendDocument(const YXmlItem& local, YXmlItem& send);

// One exchange for the family's file at the path with the server at the address (host, optional
// port and path), a progress report owned by the parent. Gives the number of presets added; a
// server that cannot be used throws "Could not access the preset exchange server.".
int32_t Run(const YString& path, const YString& typeWord, const YString& address, YControl* parent);

} // namespace YPresetExchange
