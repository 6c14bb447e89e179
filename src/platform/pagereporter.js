// Runs in every frame before the page's own scripts. Its reports reach the browser as console
// messages that start with a secret token. The token lives only in this closure and goes only to
// the built-ins taken here before the page can replace them, and only events the browser itself
// raises are reported: a page can neither read the token nor pass its own messages off as reports.
// (An isolated world would keep the page out as well, but creating one for every document slows
// every page load noticeably.)
(() => {
    'use strict';
    const token = '@REPORT_TOKEN@';
    const log = console.debug.bind(console);
    const stringify = JSON.stringify;
    const report = (kind, data) => log(token + stringify({ kind, ...data }));

    // The engine tells when the main frame has loaded, but not when a child frame has.
    if (window.top !== window) {
        window.addEventListener('load', (event) => {
            if (event.isTrusted)
                report('frameLoaded', { url: location.href });
        });
    }

    // The engine does not reveal the body of a submitted form, so it is captured here, the way
    // the form itself encodes it, before the page leaves.
    const lineBreaks = (text) => text.replace(/\r\n|\r|\n/g, '\r\n');
    const encoders = {
        'multipart/form-data': (entries) => {
            const boundary = '----EvergleamFormBoundary' + Math.random().toString(36).slice(2);
            const quoted = (text) => text.replace(/"/g, '%22').replace(/\r/g, '%0D').replace(/\n/g, '%0A');
            let body = '';
            for (const [name, value] of entries) {
                body += '--' + boundary + '\r\nContent-Disposition: form-data; name="' + quoted(lineBreaks(name)) + '"';
                if (typeof value === 'string') {
                    body += '\r\n\r\n' + lineBreaks(value) + '\r\n';
                } else {
                    // A file's content cannot be read while the page leaves; its name is kept.
                    body += '; filename="' + quoted(value.name) + '"\r\nContent-Type: application/octet-stream\r\n\r\n\r\n';
                }
            }
            return { body: body + '--' + boundary + '--\r\n', contentType: 'multipart/form-data; boundary=' + boundary };
        },
        'text/plain': (entries) => ({
            body: entries.map(([name, value]) => name + '=' + (typeof value === 'string' ? value : value.name) + '\r\n').join(''),
            contentType: 'text/plain',
        }),
        'application/x-www-form-urlencoded': (entries) => {
            const params = new URLSearchParams();
            for (const [name, value] of entries)
                params.append(lineBreaks(name), typeof value === 'string' ? lineBreaks(value) : value.name);
            return { body: params.toString(), contentType: 'application/x-www-form-urlencoded' };
        },
    };
    window.addEventListener('formdata', (event) => {
        if (!event.isTrusted)
            return;
        const form = event.target;
        const encode = encoders[form.enctype] || encoders['application/x-www-form-urlencoded'];
        const encoded = encode(Array.from(event.formData.entries()));
        report('formSubmitted', {
            action: form.action,
            method: form.method,
            body: encoded.body,
            contentType: encoded.contentType,
        });
    }, true);
})();
