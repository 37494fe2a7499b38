#pragma once

#include <QString>
#include <QStringList>

namespace moque::batch {

// Cuts a pasted block that may hold many recipients (a chat message with a
// day's orders, a column copied from a shop page) into one text per
// recipient, so that recognition never mixes one buyer's fields with
// another's. A recipient ends at a blank line, a separator line (-----,
// =====) or a numbered item (1. 2、 ① (3)); inside such a part a new one
// begins where a second name label (收货人:, 姓名: …), a second handset, a
// second telephone or, in unlabelled text, a second name or address line
// begins. A part without any telephone number joins its neighbour, so that
// one address written over several lines stays one text.
class AddressBlockSplitter
{
public:
    // A pasted block takes at most this many characters (a few hundred
    // addresses); the rest is not read.
    static constexpr int maxTextLength = 64 * 1024;

    // The texts, one per recipient, in the order written, each with its
    // numbering and the separator lines dropped; empty when the block holds
    // nothing but blanks.
    static QStringList split(const QString &text);
};

} // namespace moque::batch
