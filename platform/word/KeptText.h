#pragma once
// Text held deflated in blocks while a document is open: the finished rows of
// a long table take a small part of their size. Blocks are deflated by a
// thread apart while more text comes in, and each inflates on its own, so a
// save can read them side by side.
#include <future>
#include <string>
#include <vector>

class KeptText {
public:
    // Where more text goes; Seal afterwards.
    std::string& Open() { return m_open; }
    // Hands the open text to a block once it is large enough; the block is deflated meanwhile.
    void Seal();
    // Pieces in order: the blocks, then the open text.
    size_t Pieces() const { return m_blocks.size() + 1; }
    size_t PieceSize(size_t i) const { return i == m_blocks.size() ? m_open.size() : m_blocks.at(i).size; }
    void AppendPiece(size_t i, std::string& out) const;
    std::string All() const;
    void Clear();

private:
    struct Block {
        std::shared_future<std::string> deflated;  // raises what deflating raised
        size_t size = 0;
    };
    std::vector<Block> m_blocks;
    std::string m_open;
};
