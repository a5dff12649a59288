// The renderer's bundled math.js asks for Node's crypto module when it sees
// CommonJS; in the browser the Web Crypto object stands in for it.
module.exports = globalThis.crypto;
