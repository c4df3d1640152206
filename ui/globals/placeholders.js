.pragma library

// The window's one placeholder filler: each "{}" of `template` in turn takes the next value as
// plain text (no `$` patterns as String.replace has, and a value that holds "{}" stays as it
// is). Placeholders left without a value stay as they are.
function fill(template, ...values) {
    let out = ""
    let at = 0
    for (const value of values) {
        const found = template.indexOf("{}", at)
        if (found < 0) break
        out += template.slice(at, found) + String(value)
        at = found + 2
    }
    return out + template.slice(at)
}

// A count as the program writes counts everywhere: digits in groups of three with ","
// (1,234,567), whatever the language.
function count(value) {
    const digits = String(Math.trunc(Math.abs(Number(value))))
    let out = ""
    for (let i = 0; i < digits.length; ++i) {
        if (i > 0 && (digits.length - i) % 3 === 0) out += ","
        out += digits[i]
    }
    return (Number(value) < 0 ? "-" : "") + out
}
