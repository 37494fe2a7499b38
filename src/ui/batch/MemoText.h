#pragma once

class QPlainTextEdit;
class QString;

namespace moque::ui {

// Keeps a memo within its length, as the form's memos do.
void limitLength(QPlainTextEdit *memo, int maxLength);

// The length the GBK code page gives a pasted text as the form counts it:
// every character beyond ASCII counts 2.
int gbkBytes(const QString &text);

} // namespace moque::ui
