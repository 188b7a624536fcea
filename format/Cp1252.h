#pragma once
// Windows-1252 tables shared by the formatter and the remittance writer.
// Per UTF-16 unit lookups keep both hot loops free of QStringEncoder calls.
#include <QChar>
#include <QStringView>

namespace vedev::cp1252 {

// Byte of a code point in Windows-1252, or -1 when it has none.
int byteFor(char32_t cp);

// Code point that a Windows-1252 byte stands for (the five undefined bytes
// give the C1 control of the same number, as Windows does).
char32_t charFor(unsigned char b);

// The byte range where Windows-1252 and ISO-8859-1 disagree (printable in the
// former, C1 controls in the latter).
constexpr bool ambiguo(int b) { return b >= 0x80 && b <= 0x9F; }

// Walks a text by code point: calls f(cp) once per character; a well-formed
// surrogate pair counts once, a lone surrogate is its own (unmappable) character.
template <typename F>
inline void paraCadaCaractere(QStringView s, F &&f)
{
    const QChar *p = s.data();
    const QChar *end = p + s.size();
    while (p < end) {
        const char16_t u = p->unicode();
        if (QChar::isHighSurrogate(u) && p + 1 < end && QChar::isLowSurrogate(p[1].unicode())) {
            f(QChar::surrogateToUcs4(u, p[1].unicode()));
            p += 2;
        } else {
            f(char32_t(u));
            ++p;
        }
    }
}

} // namespace vedev::cp1252
