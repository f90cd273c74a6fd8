/*
 * Implements a calculator that keeps exact rational values instead of floating point. Keys arrive
 * through press, handleKey or handleQtKey. run passes each key to a handler that edits the typed
 * text (m_entry, or the three fraction parts) and keeps m_current in step with it. refresh then
 * turns that state into display and readout, and the setters emit a signal only when something
 * changed. Operators execute immediately: setOperator folds the pending operation into
 * m_accumulator, and equals remembers its operator and operand so that a repeated equals repeats
 * the step. Any failed arithmetic goes through setError, after which only AC and backspace do
 * anything.
 */
#include "tools/calculatorengine.h"

#include "core/keycodes.h"

// Minus, times and divide use their typographic signs, so the label matches what handleKey also
// accepts as input.
QString calcOpLabel(CalcOp op)
{
    switch (op) {
    case CalcOp::add:
        return QStringLiteral("+");
    case CalcOp::sub:
        return QStringLiteral("\u2212");
    case CalcOp::mul:
        return QStringLiteral("\u00D7");
    case CalcOp::div:
        return QStringLiteral("\u00F7");
    }
    return {};
}

QString CalcKey::label() const
{
    switch (kind) {
    case Kind::digit:
        return QString::number(digit);
    case Kind::op:
        return calcOpLabel(op);
    case Kind::dot:
        return QStringLiteral(".");
    case Kind::equals:
        return QStringLiteral("=");
    case Kind::ac:
        return QStringLiteral("AC");
    case Kind::sign:
        return QStringLiteral("\u00B1");
    case Kind::percent:
        return QStringLiteral("%");
    case Kind::fraction:
        return QStringLiteral("a b/c");
    case Kind::backspace:
        return QStringLiteral("\u232B");
    }
    return {};
}

namespace {

// Digits of a typed number, not counting "-" and ".".
int digitCount(const QString &s)
{
    int n = 0;
    for (QChar c : s)
        n += c.isDigit() ? 1 : 0;
    return n;
}

// A part read as a 64-bit integer; fallback when it does not read.
qint64 readPart(const QString &s, qint64 fallback)
{
    bool ok = false;
    const qint64 v = s.toLongLong(&ok);
    return ok ? v : fallback;
}

} // namespace

CalculatorEngine::CalculatorEngine(QObject *parent) : QObject(parent) {}

// While an error is shown, every key but AC and backspace is dropped. Backspace in the error state
// clears everything too, and neither key emits answered.
void CalculatorEngine::press(const CalcKey &key)
{
    if (m_error) {
        if (key.kind == CalcKey::Kind::ac)
            clearAll();
        else if (key.kind == CalcKey::Kind::backspace)
            backspace();
        else
            return;
        refresh();
        return;
    }
    runAndTell(key);
}

// answered is emitted after refresh so listeners read the final display; digits and operators emit
// it only when they caused an error.
void CalculatorEngine::runAndTell(const CalcKey &key)
{
    run(key);
    refresh();
    if (m_error || key.kind == CalcKey::Kind::equals || key.kind == CalcKey::Kind::percent)
        emit answered();
}

void CalculatorEngine::run(const CalcKey &key)
{
    switch (key.kind) {
    case CalcKey::Kind::digit:
        inputDigit(key.digit);
        break;
    case CalcKey::Kind::op:
        setOperator(key.op);
        break;
    case CalcKey::Kind::dot:
        inputDot();
        break;
    case CalcKey::Kind::equals:
        equals();
        break;
    case CalcKey::Kind::ac:
        clearAll();
        break;
    case CalcKey::Kind::sign:
        toggleSign();
        break;
    case CalcKey::Kind::percent:
        percent();
        break;
    case CalcKey::Kind::fraction:
        fractionKey();
        break;
    case CalcKey::Kind::backspace:
        backspace();
        break;
    }
}

// Starts a new typed number and clears the error flag; m_current is left for the caller to set.
void CalculatorEngine::beginEntry()
{
    m_entering = true;
    m_fractionMode = false;
    m_entry = QStringLiteral("0");
    m_fracWhole.clear();
    m_fracNum.clear();
    m_fracDen.clear();
    m_fracStage = 0;
    setErrorFlag(false);
}

void CalculatorEngine::inputDigit(int d)
{
    if (!m_entering)
        beginEntry();
    if (!m_fractionMode) {
        // A lone zero is replaced rather than extended, so "0" then 7 gives "7" and "-0" then 7
        // gives "-7". Once the entry holds 12 digits, further digits are ignored.
        if (m_entry == u"0")
            m_entry = QString::number(d);
        else if (m_entry == u"-0")
            m_entry = u'-' + QString::number(d);
        else if (digitCount(m_entry) >= 12)
            return;
        else
            m_entry += QString::number(d);
        // If the text does not parse, m_current keeps its earlier value.
        if (const auto v = Rational::parse(m_entry))
            m_current = *v;
        return;
    }
    // Stage 0 feeds the whole part, stage 1 the numerator and stage 2 the denominator.
    appendDigit(m_fracStage == 0 ? m_fracWhole : m_fracStage == 1 ? m_fracNum : m_fracDen, d);
    updateFraction();
}

// Each fraction part is capped at 10 digits, and a lone zero is replaced the same way as in the
// plain entry.
void CalculatorEngine::appendDigit(QString &part, int d)
{
    if (digitCount(part) >= 10)
        return;
    if (part == u"0")
        part = QString::number(d);
    else if (part == u"-0")
        part = u'-' + QString::number(d);
    else
        part += QString::number(d);
}

// A dot is ignored during fraction entry, and a second dot in the same entry is ignored too.
void CalculatorEngine::inputDot()
{
    if (m_entering && m_fractionMode)
        return;
    if (m_entering) {
        if (!m_entry.contains(u'.'))
            m_entry += u'.';
        return;
    }
    // A dot after a result or an operator starts a fresh "0." entry with value zero.
    beginEntry();
    m_entry = QStringLiteral("0.");
    m_current = Rational::zero();
}

// Brings m_current up to date with the typed text before an operator, equals or percent reads it;
// after a result there is nothing to commit.
void CalculatorEngine::commitEntry()
{
    if (!m_entering)
        return;
    if (m_fractionMode) {
        updateFraction();
    } else if (const auto v = Rational::parse(m_entry)) {
        m_current = *v;
    }
}

// Needs an accumulator and returns false without one. If the Rational operation yields no value,
// this enters the error state.
bool CalculatorEngine::apply(CalcOp op, const Rational &operand)
{
    if (!m_accumulator)
        return false;
    std::optional<Rational> r;
    switch (op) {
    case CalcOp::add:
        r = m_accumulator->adding(operand);
        break;
    case CalcOp::sub:
        r = m_accumulator->subtracting(operand);
        break;
    case CalcOp::mul:
        r = m_accumulator->multiplied(operand);
        break;
    case CalcOp::div:
        r = m_accumulator->divided(operand);
        break;
    }
    if (!r) {
        setError();
        return false;
    }
    m_current = *r;
    m_accumulator = *r;
    // A whole result switches to the decimal view, and denominators up to 1000 switch to the
    // fraction view. Larger ones leave the view as it was, so 1/3 shows as a fraction while 1/1024
    // keeps the current view.
    if (r->den == 1)
        setShowAsFraction(false);
    else if (r->den <= 1000)
        setShowAsFraction(true);
    return true;
}

// Immediate execution: typing 2 + 3 × applies the pending + to give 5, makes × pending, and the
// expression reads "5 ×".
void CalculatorEngine::setOperator(CalcOp op)
{
    commitEntry();
    if (m_error)
        return;
    if (m_accumulator && m_pending) {
        if (!apply(*m_pending, m_current))
            return;
    } else {
        m_accumulator = m_current;
    }
    m_pending = op;
    m_lastOp = op;
    // Cleared so that equals cannot repeat an operand left over from an earlier calculation.
    m_lastOperand.reset();
    m_entering = false;
    m_fractionMode = false;
    setExpression(textOf(*m_accumulator) + u' ' + calcOpLabel(op));
}

// Typing 2 + 3 = gives 5 and remembers "+3". Pressing = again takes the second branch, which loads
// 5 as the accumulator and gives 8. The accumulator is reset afterwards so the next operator
// starts from the result.
void CalculatorEngine::equals()
{
    commitEntry();
    if (m_error)
        return;
    if (m_pending && m_accumulator) {
        m_lastOperand = m_current;
        m_lastOp = m_pending;
        if (!apply(*m_pending, m_current))
            return;
        m_pending.reset();
        m_accumulator.reset();
    } else if (m_lastOp && m_lastOperand) {
        m_accumulator = m_current;
        if (!apply(*m_lastOp, *m_lastOperand))
            return;
        m_accumulator.reset();
    }
    m_entering = false;
    m_fractionMode = false;
    setExpression(QString());
}

// With + or − pending, the percent is of the accumulator: 200 + 10 % gives 200·10/100 = 20, so =
// then yields 220. Otherwise the value is divided by 100: 50 % gives 1/2, shown as a fraction
// because its denominator is not 1.
void CalculatorEngine::percent()
{
    commitEntry();
    if (m_error)
        return;
    Rational base = m_current;
    if (m_accumulator && (m_pending == CalcOp::add || m_pending == CalcOp::sub)) {
        const auto b = m_accumulator->multiplied(m_current);
        if (!b) {
            setError();
            return;
        }
        base = *b;
    }
    const auto r = base.divided(Rational::whole(100));
    if (!r) {
        setError();
        return;
    }
    m_current = *r;
    m_entering = false;
    m_fractionMode = false;
    setShowAsFraction(r->den != 1);
}

// After a result, this negates m_current directly. In fraction entry the sign lives only on the
// whole part.
void CalculatorEngine::toggleSign()
{
    if (!m_entering) {
        m_current = Rational{-m_current.num, m_current.den};
        return;
    }
    if (!m_fractionMode) {
        if (m_entry.startsWith(u'-'))
            m_entry.remove(0, 1);
        else
            m_entry.prepend(u'-');
        if (const auto v = Rational::parse(m_entry))
            m_current = *v;
        return;
    }
    if (m_fracWhole.startsWith(u'-'))
        m_fracWhole.remove(0, 1);
    else
        m_fracWhole.prepend(u'-');
    updateFraction();
}

// Outside an entry, this toggles the view. During fraction entry, it advances the stage, which
// stops at 2. During a plain entry holding a whole number, it begins fraction entry at stage 1.
void CalculatorEngine::fractionKey()
{
    if (m_error)
        return;
    if (!m_entering) {
        setShowAsFraction(!m_showAsFraction);
        return;
    }
    if (m_fractionMode) {
        if (m_fracStage < 2)
            ++m_fracStage;
        updateFraction();
        return;
    }
    // Typing 3 F 4 gives 3/4; F 5 then moves to stage 2 and gives 3 4/5 = 19/5.
    const Rational v = Rational::parse(m_entry).value_or(m_current);
    if (v.den == 1) {
        m_fracWhole = QString::number(v.num);
        m_fracNum.clear();
        m_fracDen.clear();
        m_fracStage = 1;
        m_fractionMode = true;
        updateFraction();
    } else {
        m_current = v;
        m_fractionMode = false;
        m_entering = false;
        setShowAsFraction(!m_showAsFraction);
    }
}

// Rebuilds m_current from the parts. Stage 2 with a typed denominator means (|W|·D+N)/D. Otherwise
// the value is W/N, or just W while the numerator is empty. The sign of the whole part applies to
// the result, so "-1 2/3" gives −5/3.
void CalculatorEngine::updateFraction()
{
    // An empty whole or numerator counts as 0, and an unreadable denominator counts as 1.
    const QString w = m_fracWhole.isEmpty() ? QStringLiteral("0") : m_fracWhole;
    const bool negative = w.startsWith(u'-');
    const qint64 W = readPart(QString(w).remove(u'-'), 0);
    const qint64 N = readPart(m_fracNum.isEmpty() ? QStringLiteral("0") : m_fracNum, 0);
    const qint64 D = readPart(m_fracDen.isEmpty() ? QStringLiteral("1") : m_fracDen, 1);

    qint64 top = 0, bottom = 1;
    if (m_fracStage == 2 && !m_fracDen.isEmpty()) {
        if (D == 0) {
            setError();
            return;
        }
        // W·D+N is checked for 64-bit overflow, which becomes an error instead of a wrapped value.
        if (__builtin_mul_overflow(W, D, &top) || __builtin_add_overflow(top, N, &top)) {
            setError();
            return;
        }
        bottom = D;
    } else {
        // At stage 2 with no denominator yet, the value stays whole/numerator, so "3 4/" still
        // means 3/4. A zero numerator here is a division by zero.
        const qint64 divisor = m_fracNum.isEmpty() ? 1 : N;
        if (divisor == 0) {
            setError();
            return;
        }
        top = W;
        bottom = divisor;
    }
    const auto v = Rational::make(negative ? -top : top, bottom);
    if (!v) {
        setError();
        return;
    }
    m_current = *v;
    setShowAsFraction(true);
}

// In the error state, backspace is a full clear.
void CalculatorEngine::backspace()
{
    if (m_error) {
        clearAll();
        return;
    }
    if (!m_entering)
        return;
    if (m_fractionMode) {
        // Deleting past an empty numerator or denominator steps back a stage instead of deleting a
        // character.
        if (m_fracStage == 1) {
            if (m_fracNum.isEmpty())
                m_fracStage = 0;
            else
                m_fracNum.chop(1);
        } else if (m_fracStage == 2) {
            if (m_fracDen.isEmpty())
                m_fracStage = 1;
            else
                m_fracDen.chop(1);
        } else {
            m_fracWhole.chop(1);
            // The whole part never becomes empty or a lone "-"; it falls back to "0", which also
            // drops the sign.
            if (m_fracWhole.isEmpty() || m_fracWhole == u"-")
                m_fracWhole = QStringLiteral("0");
        }
        updateFraction();
        return;
    }
    // One character, "-0" or a minus with a single digit all collapse to "0", so "-7" becomes "0"
    // and a bare "-" is never shown.
    if (m_entry.size() < 2 || m_entry == u"-0" || (m_entry.size() == 2 && m_entry.startsWith(u'-'))) {
        m_entry = QStringLiteral("0");
        m_current = Rational::zero();
        return;
    }
    m_entry.chop(1);
    m_current = Rational::parse(m_entry).value_or(Rational::zero());
}

// Pushes display, readout and expression directly rather than through refresh.
void CalculatorEngine::clearAll()
{
    m_current = Rational::zero();
    m_accumulator.reset();
    m_pending.reset();
    m_lastOp.reset();
    m_lastOperand.reset();
    m_entering = false;
    m_entry = QStringLiteral("0");
    m_fractionMode = false;
    m_fracWhole.clear();
    m_fracNum.clear();
    m_fracDen.clear();
    m_fracStage = 0;
    setShowAsFraction(false);
    setErrorFlag(false);
    setExpression(QString());
    setDisplay(QStringLiteral("0"));
    setReadout(CalcReadout::digits(QStringLiteral("0")));
}

// Operands and the pending operator survive until AC or backspace clears them; m_entering is
// cleared so refresh keeps showing the error.
void CalculatorEngine::setError()
{
    setErrorFlag(true);
    setDisplay(QStringLiteral("Error"));
    setReadout(CalcReadout::error());
    setExpression(QString());
    m_entering = false;
}

QString CalculatorEngine::textOf(const Rational &v) const
{
    return m_showAsFraction ? v.mixedText() : v.decimalText(10);
}

// Checks in order: error, then fraction entry, then plain entry, then fraction view, then decimal
// view.
void CalculatorEngine::refresh()
{
    if (m_error) {
        setDisplay(QStringLiteral("Error"));
        setReadout(CalcReadout::error());
    } else if (m_entering && m_fractionMode) {
        setDisplay(fractionEntryText());
        setReadout(fractionEntryReadout());
    } else if (m_entering) {
        setDisplay(m_entry);
        setReadout(CalcReadout::digits(m_entry));
    } else if (m_showAsFraction) {
        setDisplay(m_current.mixedText());
        setReadout(m_current.readout());
    } else {
        const QString text = m_current.decimalText(10);
        setDisplay(text);
        setReadout(CalcReadout::digits(text));
    }
}

// A blank stands for a part not yet typed: stage 1 reads "3/ " and stage 2 reads "3 4/ ".
QString CalculatorEngine::fractionEntryText() const
{
    const QString w = m_fracWhole.isEmpty() ? QStringLiteral("0") : m_fracWhole;
    const QString blank = QStringLiteral(" ");
    switch (m_fracStage) {
    case 0:
        return w;
    case 1:
        return w + u'/' + (m_fracNum.isEmpty() ? blank : m_fracNum);
    default:
        return w + u' ' + (m_fracNum.isEmpty() ? QStringLiteral("0") : m_fracNum) + u'/'
            + (m_fracDen.isEmpty() ? blank : m_fracDen);
    }
}

// The minus sign travels as a flag apart from the digits. At stage 1 the whole digits are shown
// over the numerator, as a simple fraction.
CalcReadout CalculatorEngine::fractionEntryReadout() const
{
    const QString w = m_fracWhole.isEmpty() ? QStringLiteral("0") : m_fracWhole;
    const QString wd = QString(w).remove(u'-');
    const bool negative = w.startsWith(u'-');
    const QString blank = QStringLiteral(" ");
    switch (m_fracStage) {
    case 0:
        return CalcReadout::digits(w);
    case 1:
        return CalcReadout::fraction(negative, std::nullopt, wd.isEmpty() ? QStringLiteral("0") : wd,
                                     m_fracNum.isEmpty() ? blank : m_fracNum);
    default:
        return CalcReadout::fraction(negative, wd.isEmpty() ? std::nullopt : std::optional<QString>(wd),
                                     m_fracNum.isEmpty() ? blank : m_fracNum, m_fracDen.isEmpty() ? blank : m_fracDen);
    }
}

// Text is tried first through latinChar, so letters work on other layouts. Key codes then cover
// the keypad and the delete keys. Comma counts as a dot, "x" means multiply and "\r" means equals.
bool CalculatorEngine::handleKey(const KeyInput &press)
{
    if (press.commandLike())
        return false;
    std::optional<CalcKey> key;
    if (!press.text.isEmpty()) {
        // C clears and F makes a fraction on a Cyrillic or Greek layout too.
        const QChar c = press.latinChar();
        if (c >= u'0' && c <= u'9')
            key = CalcKey::ofDigit(c.unicode() - u'0');
        else if (c == u'.' || c == u',')
            key = CalcKey::of(CalcKey::Kind::dot);
        else if (c == u'+')
            key = CalcKey::ofOp(CalcOp::add);
        else if (c == u'-' || c == u'\u2212')
            key = CalcKey::ofOp(CalcOp::sub);
        else if (c == u'*' || c == u'x' || c == u'X' || c == u'\u00D7')
            key = CalcKey::ofOp(CalcOp::mul);
        else if (c == u'/' || c == u'\u00F7')
            key = CalcKey::ofOp(CalcOp::div);
        else if (c == u'=' || c == u'\r')
            key = CalcKey::of(CalcKey::Kind::equals);
        else if (c == u'%')
            key = CalcKey::of(CalcKey::Kind::percent);
        else if (c == u'f' || c == u'F')
            key = CalcKey::of(CalcKey::Kind::fraction);
        else if (c == u'c' || c == u'C')
            key = CalcKey::of(CalcKey::Kind::ac);
    }
    if (!key) {
        switch (press.keyCode) {
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            key = CalcKey::of(CalcKey::Kind::equals);
            break;
        case KeyCode::Delete:
        case KeyCode::ForwardDelete:
            key = CalcKey::of(CalcKey::Kind::backspace);
            break;
        case KeyCode::KeypadDecimal:
            key = CalcKey::of(CalcKey::Kind::dot);
            break;
        case KeyCode::KeypadMultiply:
            key = CalcKey::ofOp(CalcOp::mul);
            break;
        case KeyCode::KeypadPlus:
            key = CalcKey::ofOp(CalcOp::add);
            break;
        case KeyCode::KeypadClear:
            key = CalcKey::of(CalcKey::Kind::ac);
            break;
        case KeyCode::KeypadDivide:
            key = CalcKey::ofOp(CalcOp::div);
            break;
        case KeyCode::KeypadMinus:
            key = CalcKey::ofOp(CalcOp::sub);
            break;
        default:
            return false;
        }
    }
    // AC and backspace run even in the error state. Other keys are skipped during an error but
    // still reported as consumed.
    if (key->kind == CalcKey::Kind::ac) {
        clearAll();
        refresh();
    } else if (key->kind == CalcKey::Kind::backspace) {
        backspace();
        refresh();
    } else if (!m_error) {
        runAndTell(*key);
    }
    return true;
}

// Converts the Qt modifier mask into KeyInput flags, with Meta mapped to command, before handling
// the key.
bool CalculatorEngine::handleQtKey(int qtKey, int modifiers, const QString &text)
{
    const auto mods = Qt::KeyboardModifiers(modifiers);
    KeyInput key;
    key.keyCode = keyCodeFromQt(qtKey, mods);
    key.control = mods.testFlag(Qt::ControlModifier);
    key.option = mods.testFlag(Qt::AltModifier);
    key.command = mods.testFlag(Qt::MetaModifier);
    key.shift = mods.testFlag(Qt::ShiftModifier);
    key.text = text;
    return handleKey(key);
}

// These setters emit only on a real change, so refresh can run after every key without emitting
// spurious signals.
void CalculatorEngine::setDisplay(const QString &v)
{
    if (m_display != v) {
        m_display = v;
        emit displayChanged();
    }
}

void CalculatorEngine::setReadout(const CalcReadout &v)
{
    if (!(m_readout == v)) {
        m_readout = v;
        emit readoutChanged();
    }
}

void CalculatorEngine::setExpression(const QString &v)
{
    if (m_expression != v) {
        m_expression = v;
        emit expressionChanged();
    }
}

void CalculatorEngine::setShowAsFraction(bool v)
{
    if (m_showAsFraction != v) {
        m_showAsFraction = v;
        emit showAsFractionChanged();
    }
}

void CalculatorEngine::setErrorFlag(bool v)
{
    if (m_error != v) {
        m_error = v;
        emit errorChanged();
    }
}
