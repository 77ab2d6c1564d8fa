// A stream that gathers bytes into fixed-size blocks, passes each block through a replaceable
// block modification processor and a block transform, and writes the transformed blocks to a
// target stream; reading reverses the path. The base of the cipher streams.
#pragma once

#include <cstdint>
#include <memory>

#include "io/YStream.h"

class YBufferingStream : public YStream
{
public:
    // Adjusts blocks around the transform. The base zero-fills a partial last block and has it
    // encoded as a whole one.
    class BlockModificationProcessor
    {
    public:
        BlockModificationProcessor() noexcept = default;
        BlockModificationProcessor(const BlockModificationProcessor&) = delete;
        BlockModificationProcessor& operator=(const BlockModificationProcessor&) = delete;
        virtual ~BlockModificationProcessor();

        virtual void SetSizes(int32_t inputSize, int32_t outputSize);
        // True: encode the block; false: write its first count bytes as they are.
        virtual bool PrepareEncode(uint8_t* block, int32_t count);
        // The number of bytes of the encoded block to write.
        virtual int32_t FinishEncode(const uint8_t* outputBlock);
        // True: decode the block; false: its first count bytes (restored here) are plain data.
        virtual bool PrepareDecode(uint8_t* block, int32_t count);
        // The number of decoded bytes to hand out.
        virtual int32_t FinishDecode(uint8_t* decodedBlock);

        int32_t GetInputSize() const noexcept { return m_inputSize; }
        int32_t GetOutputSize() const noexcept { return m_outputSize; }

    protected:
        int32_t m_inputSize = 0;
        int32_t m_outputSize = 0;
    };

    // Cipher-block chaining with an initial vector of zeros. A partial last block is not
    // encoded: it is combined by exclusive or with the plain content of the last whole block.
    class CBCBlockModification : public BlockModificationProcessor
    {
    public:
        CBCBlockModification() noexcept = default;
        ~CBCBlockModification() override;

        void SetSizes(int32_t inputSize, int32_t outputSize) override;
        bool PrepareEncode(uint8_t* block, int32_t count) override;
        int32_t FinishEncode(const uint8_t* outputBlock) override;
        bool PrepareDecode(uint8_t* block, int32_t count) override;
        int32_t FinishDecode(uint8_t* decodedBlock) override;

    private:
        int32_t m_chainLength = 0;
        std::unique_ptr<uint8_t[]> m_chain;     // the previous transformed block
        std::unique_ptr<uint8_t[]> m_lastPlain; // the plain content of the last whole block
        std::unique_ptr<uint8_t[]> m_received;  // the transformed block being decoded
    };

    // The target is not owned. Unusable until the block sizes are set.
    YBufferingStream(YStream* target, uint8_t flag);
    ~YBufferingStream() override;

    // Throws "Buffering stream has not been initialized." (code 258) while no sizes are set.
    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    bool IsOpen() override { return true; }

    // Writes the gathered partial block; a writer calls it once after its last write.
    virtual void Finish();
    virtual void EncodeBlock(const uint8_t* inputBlock, uint8_t* outputBlock) = 0;
    virtual void DecodeBlock(const uint8_t* outputBlock, uint8_t* inputBlock) = 0;

    void SetBlockSizes(int32_t inputSize, int32_t outputSize);
    // Takes the processor (a base one when none is given).
    void SetProcessor(std::unique_ptr<BlockModificationProcessor> processor);

    uint8_t GetFlag() const noexcept { return m_flag; }
    YStream* GetTarget() const noexcept { return m_target; }
    int32_t GetInputBlockSize() const noexcept { return m_inputSize; }
    int32_t GetOutputBlockSize() const noexcept { return m_outputSize; }

private:
    bool IsInitialized() const noexcept { return m_inputSize > 0 && m_outputSize > 0; }
    void CheckInitialized() const;
    int32_t ReadTargetBlock();

    uint8_t m_flag;
    YStream* m_target;
    std::unique_ptr<uint8_t[]> m_inputBlock;
    std::unique_ptr<uint8_t[]> m_outputBlock;
    int32_t m_inputSize;
    int32_t m_outputSize;
    int32_t m_inputPosition;   // writing: bytes gathered in the input block
    int32_t m_decodedPosition; // reading: bytes of the decoded block handed out
    int32_t m_decodedEnd;      // decoded bytes the last block gave
    int32_t m_tailPosition;    // bytes of the unencoded tail handed out
    int32_t m_tailEnd;         // length of that tail as it was read
    std::unique_ptr<BlockModificationProcessor> m_processor;
};
