import java.util.ArrayList;
import java.util.List;
import java.util.Scanner;

/**
 * Lab 3: grade statistics.
 * Reads grades from standard input and prints their average and a
 * histogram in bands of ten points.
 *
 * @author Dana Novak
 */
public class Dana {
    private final List<Integer> grades = new ArrayList<>();

    public void add(int grade) {
        if (grade < 0 || grade > 100) {
            throw new IllegalArgumentException("grade out of range: " + grade);
        }
        grades.add(grade);
    }

    public double average() {
        if (grades.isEmpty()) {
            return 0.0;
        }
        long sum = 0;
        for (int g : grades) {
            sum += g;
        }
        return (double) sum / grades.size();
    }

    /** Number of grades in each band 0-9, 10-19, ..., 100. */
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

    public static void main(String[] args) {
        Dana stats = new Dana();
        Scanner in = new Scanner(System.in);
        while (in.hasNextInt()) {
            stats.add(in.nextInt());
        }
        System.out.printf("average %.2f%n", stats.average());
        int[] bands = stats.histogram();
        for (int i = 0; i < bands.length; i++) {
            System.out.printf("%3d %s%n", i * 10, bar(bands[i]));
        }
    }
}
