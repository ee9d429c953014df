// Database URLs of the records settings and mvxctl --db. A password never shows in what is
// printed of a URL, whether it was taken (the URL form) or refused (the message says why, and
// messages end up on screen and in logs). A URL that parses prints as one naming the same
// database.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzzsupport.h"
#include "records/dburl.h"

namespace {

// A password no other part of the text can hold: the parts around it leave out its marker and
// every character that could move the boundaries of the user info, and '%' (a percent escape
// could spell the marker).
const QString kMarker = QStringLiteral("Pw7q");

QString part(FuzzedDataProvider &in, const char *leftOut) {
    QString text = QString::fromUtf8(in.ConsumeRandomLengthString(24).c_str());
    for (const char *c = leftOut; *c; ++c) {
        text.remove(QLatin1Char(*c));
    }
    return text.remove(kMarker, Qt::CaseInsensitive);
}

bool same(const DbTarget &a, const DbTarget &b) {
    return a.kind == b.kind && a.path == b.path && a.host == b.host && a.port == b.port &&
           a.database == b.database && a.user == b.user;
}

void checkPrintedForm(const QString &text) {
    DbTarget target;
    QString error;
    if (!DbTarget::parse(text, &target, &error)) {
        FUZZ_CHECK(!error.isEmpty(), "a refused URL says why");
        FUZZ_CHECK(!target.isValid(), "a refused URL leaves no target");
        return;
    }
    FUZZ_CHECK(target.isValid(), "a URL taken names a database");
    DbTarget reread;
    FUZZ_CHECK(DbTarget::parse(target.url(), &reread, &error), "a printed URL parses");
    FUZZ_CHECK(same(target, reread), "a printed URL names the same database");
}

// postgresql://USER:PASSWORD@HOST[:PORT]/DBNAME with a password that holds the marker.
void checkPasswordHidden(FuzzedDataProvider &in) {
    const QString scheme = in.ConsumeBool() ? QStringLiteral("postgresql://") : QStringLiteral("postgres://");
    const QString user = part(in, ":@/?#[]%");
    const QString password = part(in, "@/?#") + kMarker + part(in, "@/?#");
    const QString host = part(in, ":@/?#[]%");
    const QString rest = part(in, "@%");  // port, path, query: anything after the host
    const QString text = scheme + user + QLatin1Char(':') + password + QLatin1Char('@') + host + rest;
    if (text.count(kMarker, Qt::CaseInsensitive) != password.count(kMarker, Qt::CaseInsensitive)) {
        return;  // the parts around the password joined up to spell the marker
    }
    DbTarget target;
    QString error;
    const bool parsed = DbTarget::parse(text, &target, &error);
    if (error.contains(kMarker, Qt::CaseInsensitive)) {
        std::fprintf(stderr, "URL: %s\nmessage: %s\n", qPrintable(text), qPrintable(error));
    }
    FUZZ_CHECK(!target.url().contains(kMarker, Qt::CaseInsensitive), "the URL form holds no password");
    FUZZ_CHECK(!error.contains(kMarker, Qt::CaseInsensitive), "a message holds no password");
    FUZZ_CHECK(!parsed, "a URL with a password is refused");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    checkPrintedForm(QString::fromUtf8(reinterpret_cast<const char *>(data), int(size)));
    FuzzedDataProvider in(data, size);
    checkPasswordHidden(in);
    return 0;
}
