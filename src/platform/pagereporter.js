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

    // A new document in the main frame: the page has been replaced.
    if (window.top === window)
        report('document', {});

    // The engine tells when the main frame has loaded, but not when a child frame has.
    if (window.top !== window) {
        window.addEventListener('load', (event) => {
            if (event.isTrusted)
                report('frameLoaded', { url: location.href });
        });
    }
    // A frame whose sandbox forbids scripts cannot tell for itself; its parent sees it load.
    const frameTags = new Set(['IFRAME', 'FRAME']);
    document.addEventListener('load', (event) => {
        const frame = event.target;
        if (!event.isTrusted || !frameTags.has(frame.tagName) || !frame.hasAttribute('sandbox')
            || frame.sandbox.contains('allow-scripts'))
            return;
        report('frameLoaded', { url: frame.src });
    }, true);

    // A dialog waits for the user without holding up the browser: the page's script announces
    // it through a confirm of the engine's that carries the token (which answers too whether the
    // engine lets this page show dialogs), then waits on a request of the dialog scheme that is
    // answered with the user's answer.
    const apply = Reflect.apply;
    const text = String;
    const parse = JSON.parse;
    const engineConfirm = window.confirm;
    const Request = XMLHttpRequest;
    const open = Request.prototype.open;
    const send = Request.prototype.send;
    const status = Object.getOwnPropertyDescriptor(Request.prototype, 'status').get;
    const responseText = Object.getOwnPropertyDescriptor(Request.prototype, 'responseText').get;
    const randomValues = Crypto.prototype.getRandomValues;
    const randomCrypto = crypto;
    const Words = Uint32Array;
    const join = Array.prototype.join;
    const newId = () => apply(join, apply(randomValues, randomCrypto, [new Words(4)]), ['-']);
    const ask = (kind, message, defaultText) => {
        const id = newId();
        if (!apply(engineConfirm, window, [token + stringify({ kind, id, message, text: defaultText })]))
            return null;
        try {
            const request = new Request();
            apply(open, request, ['GET', '@DIALOG_SCHEME@:' + id, false]);
            apply(send, request, []);
            return apply(status, request, []) === 200 ? parse(apply(responseText, request, [])) : null;
        } catch (error) {
            return null;
        }
    };
    const asText = (value) => (value === undefined ? '' : text(value));
    window.alert = function alert(message) {
        ask('alert', asText(message), '');
    };
    window.confirm = function confirm(message) {
        const answer = ask('confirm', asText(message), '');
        return answer !== null && answer.accepted === true;
    };
    window.prompt = function prompt(message, defaultText) {
        const answer = ask('prompt', asText(message), asText(defaultText));
        return answer !== null && answer.accepted === true ? text(answer.text) : null;
    };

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
