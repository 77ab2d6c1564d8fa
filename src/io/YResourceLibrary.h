// Resource files: a 12-byte header, an XML index (plain or zlib) and a data block holding the
// entries' bytes. Loaded into memory of the library's own, or in place over borrowed memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "io/YMemoryStream.h"
#include "io/YZLibStream.h"
#include "xml/YXmlItem.h"

class YResource
{
public:
    YResource(const YString& name, YXmlItem* element, const uint8_t* data, int32_t size, bool compressed);
    YResource(const YResource&) = delete;
    YResource& operator=(const YResource&) = delete;

    const YString& GetName() const noexcept { return m_name; }
    bool IsCompressed() const noexcept { return m_compressed; }
    // The entry's index element; it belongs to the library's index root.
    YXmlItem* GetElement() const noexcept { return m_element; }

    // The entry's bytes rewound to 0; a compressed entry throws "Attempt to attach compressed
    // resource using memory-stream." (code 0).
    YMemoryStream& GetMemoryStream();
    // The entry's bytes as stored, rewound to 0, compressed or not.
    YMemoryStream& GetView();
    // Closed until a reader of a compressed entry opens it over the view.
    YZLibStream& GetInflater() noexcept { return m_inflater; }
    // The entry's content from its start: the view, or the inflater opened over the rewound view.
    YStream& OpenContent();

private:
    friend class YResourceLibrary;

    YString m_name;
    YMemoryStream m_view; // borrows the library's data block
    YZLibStream m_inflater;
    bool m_compressed;
    YXmlItem* m_element;
};

class YResourceLibrary
{
public:
    YResourceLibrary();
    ~YResourceLibrary();
    YResourceLibrary(const YResourceLibrary&) = delete;
    YResourceLibrary& operator=(const YResourceLibrary&) = delete;

    // Loads in place from the stream's current data: the data block stays borrowed memory, which
    // must outlive the library.
    void LoadFromMemory(YMemoryStream& stream);
    // Loads into memory of the library's own.
    void LoadFromStream(YStream& stream);
    void LoadFromFile(const YString& path);
    void Clear();

    // The first entry of that name (case and accents ignored), its view rewound; none throws
    // "Cannot find requested resource ({0})." (code 0).
    YResource& FindResource(const YString& name);
    // Writes a resource file with a zlib index.
    void Save(YStream& target) const;

    YXmlItem& GetIndexRoot() noexcept { return m_indexRoot; }
    const YXmlItem& GetIndexRoot() const noexcept { return m_indexRoot; }
    int32_t GetCount() const noexcept { return static_cast<int32_t>(m_entries.size()); }
    YResource& GetResource(int32_t index) const noexcept { return *m_entries[static_cast<size_t>(index)]; }
    const uint8_t* GetData() const noexcept { return m_data; }
    int32_t GetDataLength() const noexcept { return m_length; }
    bool IsDataBorrowed() const noexcept { return m_borrowed; }

private:
    struct Header
    {
        uint32_t indexLength;
        uint32_t dataLength;
    };

    static Header ReadHeader(YStream& stream);
    void BuildEntries();

    YXmlItem m_indexRoot;
    std::vector<std::unique_ptr<YResource>> m_entries;
    const uint8_t* m_data;
    int32_t m_length;
    bool m_borrowed;
    std::vector<uint8_t> m_ownData;
};
