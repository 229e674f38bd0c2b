/**
 * \file invoice.h
 * \brief Totals of an invoice.
 *
 * \section INTRO Introduction
 * An invoice has lines, a \ref TOTAL "total" and a \ref DUE_DATE "due date".
 *
 * \anchor TOTAL
 * \par Total
 * The sum of the lines, see invoice_total().
 *
 * \anchor DUE_DATE
 * \par Due date
 * Thirty days after the invoice date.
 */

/** One line of an invoice. */
struct invoice_line {
    double amount;   /**< The amount of the line. */
    int quantity;    /**< How many. */
};

/**
 * \brief The total of the lines.
 * \param lines the lines
 * \param count how many lines
 * \return the sum of amount times quantity
 */
double invoice_total(const struct invoice_line *lines, int count);
