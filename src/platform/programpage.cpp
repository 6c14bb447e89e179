/*
 * Builds one of the program's own pages as a single HTML string, with its styles inline and
 * nothing else allowed to load.
 */
#include "platform/programpage.h"

QString ProgramPageHtml(const QString &title, const QString &body)
{
    // The policy refuses every source but inline styles, so the page can neither fetch nor run
    // anything. Both %1 markers take the same argument, so title fills the document title and the
    // heading, and body fills the frame under it. Both are inserted as given, so they must already
    // be HTML.
    return QStringLiteral(
               "<!doctype html><html><head><meta charset='utf-8'>"
               "<meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; style-src 'unsafe-inline'\">"
               "<title>%1</title><style>"
               // The rounded face and its own bold, named face by face: matched by family alone,
               // the bold of the site's name could come from another family.
               "@font-face{font-family:Rounded;font-weight:400;"
               "src:local('Comic Sans MS'),local('ComicSansMS'),local('ComicNeue-Regular')}"
               "@font-face{font-family:Rounded;font-weight:700;"
               "src:local('Comic Sans MS Bold'),local('ComicSansMS-Bold'),local('ComicNeue-Bold')}"
               "body{margin:0;background:#006400;color:#fff;font:16px Rounded,'Comic Sans MS','Comic Neue',cursive}"
               "main{max-width:36em;margin:12vh auto;padding:1.5em 2em;border:3px solid #c00;"
               "border-radius:12px;background:#004b00}"
               "h1{margin-top:0;color:#ffd700}"
               "code{overflow-wrap:anywhere}"
               "a{display:inline-block;margin:1em 1em 0 0;padding:.5em 1em;border-radius:8px;"
               "text-decoration:none;font-weight:bold}"
               ".safe{background:#ffd700;color:#004b00}.unsafe{color:#fcc;text-decoration:underline}"
               "</style></head><body><main><h1>%1</h1>%2</main></body></html>")
        .arg(title, body);
}
