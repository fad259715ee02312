/**
 * "The load started last wins", per stored field.
 *
 * Every load takes one ticket for the fields it will store. When it answers,
 * it may store a field only while no later load has taken that field:
 *
 *   const a = seq.begin(['goalsProgress', 'todaySummary']);
 *   const b = seq.begin(['goalsProgress']);
 *   a.owns('todaySummary') → true, a.owns('goalsProgress') → false
 */
export interface Ticket<F extends string> {
  owns(field: F): boolean;
}

export class FieldSequence<F extends string> {
  private counter = 0;
  private readonly latest = new Map<F, number>();

  begin(fields: readonly F[]): Ticket<F> {
    const ticket = ++this.counter;
    for (const field of fields) this.latest.set(field, ticket);
    return { owns: (field) => this.latest.get(field) === ticket };
  }
}
