// The page's alert, confirm and prompt, which must be replaced in the page's own world: it runs
// in every frame before the page's scripts. A dialog waits for the user without holding up the
// browser: the page's script announces it through a confirm of the engine's that carries a
// secret token (which answers too whether the engine lets this page show dialogs), then waits
// on a request of the dialog scheme that is answered with the user's answer. The token lives
// only in this closure and goes only to the built-ins taken here before the page can replace
// them; the announcement is put together from strings alone, so that nothing the page adds to
// a prototype (a toJSON above all) takes part in it.
(() => {
    'use strict';
    const token = '@DIALOG_TOKEN@';
    const longest = @DIALOG_TEXT_MAX@;
    const apply = Reflect.apply;
    const text = String;
    const quote = JSON.stringify;
    const parse = JSON.parse;
    const slice = String.prototype.slice;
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
    // The engine cuts the text of its dialogs, which would leave the announcement unreadable;
    // no more is shown than this anyway.
    const shortened = (value) => apply(slice, value, [0, longest]);
    const ask = (kind, message, defaultText) => {
        const id = newId();
        const announcement = '{"kind":' + quote(kind) + ',"id":' + quote(id) + ',"message":'
            + quote(shortened(message)) + ',"text":' + quote(shortened(defaultText)) + '}';
        if (!apply(engineConfirm, window, [token + announcement]))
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
})();
