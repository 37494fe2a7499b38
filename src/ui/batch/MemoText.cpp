/*
 * Helpers for the form's text memos: a length cap applied as the text changes, and a GBK-style
 * byte count.
 */
#include "ui/batch/MemoText.h"

#include <QPlainTextEdit>

namespace moque::ui {

void limitLength(QPlainTextEdit *memo, int maxLength)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength)
            return;
        // Truncating emits textChanged again, which returns at once since the text now fits.
        memo->setPlainText(text.left(maxLength));
        memo->moveCursor(QTextCursor::End);
    });
}

int gbkBytes(const QString &text)
{
    int bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

} // namespace moque::ui
