// Runs in every frame, in a world of its own: the page's scripts share the document with it but
// not its built-ins, so they can neither replace what it relies on (JSON, Math, the getters of
// forms) nor read the token its reports carry. Its reports reach the browser as console
// messages that start with that token, and only events the browser itself raises are reported.
(() => {
    'use strict';
    const token = '@REPORT_TOKEN@';
    const report = (kind, data) => console.debug(token + JSON.stringify({ kind, ...data }));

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

    // The engine does not reveal the body of a submitted form, so it is captured here, the way
    // the form itself encodes it, before the page leaves.
    // A form's own fields shadow its properties ("action", "method"), so they are read through
    // the getters of the form's interface.
    const formValue = (name) => {
        const getter = Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, name).get;
        return (form) => getter.call(form);
    };
    const actionOf = formValue('action');
    const methodOf = formValue('method');
    const enctypeOf = formValue('enctype');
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
    // Text typed into the page, which a reload would lose, until a form is sent.
    let edited = false;
    document.addEventListener('input', (event) => {
        if (!event.isTrusted || edited)
            return;
        edited = true;
        report('formEdited', {});
    }, true);

    window.addEventListener('formdata', (event) => {
        if (!event.isTrusted)
            return;
        edited = false;
        const form = event.target;
        const encode = encoders[enctypeOf(form)] || encoders['application/x-www-form-urlencoded'];
        const encoded = encode(Array.from(event.formData.entries()));
        report('formSubmitted', {
            action: actionOf(form),
            method: methodOf(form),
            body: encoded.body,
            contentType: encoded.contentType,
        });
    }, true);
})();
