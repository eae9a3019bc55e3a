/** "로" or "으로" after a word: "로" after a vowel or ㄹ, "으로" after other final consonants. */
export function particleRo(word: string): string {
  const last = word.charCodeAt(word.length - 1);
  if (!(last >= 0xac00 && last <= 0xd7a3)) return "(으)로";
  const finalConsonant = (last - 0xac00) % 28;
  return finalConsonant === 0 || finalConsonant === 8 ? "로" : "으로";
}
