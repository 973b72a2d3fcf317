import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.util.ArrayList;
import java.util.List;

/* Lab 3 (grade statistics) - Farid Haddad */
public class Farid {
    private final List<Integer> grades = new ArrayList<>();
    private int lowest = Integer.MAX_VALUE;
    private int highest = Integer.MIN_VALUE;

    void record(int grade) {
        grades.add(grade);
        lowest = Math.min(lowest, grade);
        highest = Math.max(highest, grade);
    }

    double mean() {
        return grades.stream().mapToInt(Integer::intValue).average().orElse(0);
    }

    // bands of ten points: 0-9, 10-19, ... 100
    public int[] histogram() {
        int[] bands = new int[11];
        for (int g : grades) {
            bands[g / 10]++;
        }
        return bands;
    }

    static String bar(int length) {
        StringBuilder sb = new StringBuilder();
        for (int i = 0; i < length; i++) {
            sb.append('#');
        }
        return sb.toString();
    }

    public static void main(String[] args) throws IOException {
        Farid f = new Farid();
        BufferedReader reader = new BufferedReader(new InputStreamReader(System.in));
        String line;
        while ((line = reader.readLine()) != null) {
            for (String word : line.trim().split("\\s+")) {
                if (word.isEmpty()) {
                    continue;
                }
                int grade = Integer.parseInt(word);
                if (grade >= 0 && grade <= 100) {
                    f.record(grade);
                }
            }
        }
        if (f.grades.isEmpty()) {
            System.out.println("no grades");
            return;
        }
        System.out.printf("n=%d mean=%.2f min=%d max=%d%n",
                f.grades.size(), f.mean(), f.lowest, f.highest);
        int[] bands = f.histogram();
        for (int i = 0; i < bands.length; i++) {
            System.out.println(bar(bands[i]));
        }
    }
}
